#include "app/main_window.h"

#include <QAction>
#include <QCursor>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <limits>
#include <utility>

#include "app/integer_edit.h"
#include "app/qt_keys.h"
#include "app/qt_text.h"
#include "app/report_list.h"
#include "app/runtime_error_box.h"
#include "text/code_page.h"
#include "window/control_table.h"

namespace app {

using text::gbk_from_utf8;
using text::Text;
using window::acts_on_key;
using window::Control;
using window::ControlDefinition;
using window::ControlKind;
using window::definition_of;
using window::kControlTable;
using window::kMainWindowCaption;
using window::kMainWindowClientHeight;
using window::kMainWindowClientWidth;
using window::kRowMenuCaption;
using window::kRowMenuItems;
using window::Menu;
using window::MenuItem;
using window::MenuItemDefinition;
using window::Place;
using window::run_menu_item;
using window::WindowEventHandlers;

namespace {

struct ClickWiring {
  Control button;
  void (WindowEventHandlers::*handler)();
};

constexpr ClickWiring kClickWiring[] = {
    {Control::kListingJumpButton, &WindowEventHandlers::load_listing_page},
    {Control::kListingPreviousButton, &WindowEventHandlers::previous_listing_page},
    {Control::kListingNextButton, &WindowEventHandlers::next_listing_page},
    {Control::kSearchButton, &WindowEventHandlers::run_title_search},
    {Control::kSearchNextButton, &WindowEventHandlers::next_search_page},
    {Control::kSearchPreviousButton, &WindowEventHandlers::previous_search_page},
};

struct KeyDownWiring {
  Control control;
  void (WindowEventHandlers::*handler)(int32_t key_code, int32_t modifiers);
};

constexpr KeyDownWiring kKeyDownWiring[] = {
    {Control::kListingPageBox, &WindowEventHandlers::listing_page_key_down},
    {Control::kSearchKeywordBox, &WindowEventHandlers::keyword_key_down},
    {Control::kSearchPageBox, &WindowEventHandlers::search_page_key_down},
    {Control::kThreadList, &WindowEventHandlers::list_key_down},
};

// How a control follows the window beyond its laid-out size: the list takes all the extra room,
// the progress bar and its note stay below it and as wide as it; the keyword box takes the
// extra width of the top row, so the controls after it and the listing group keep to the right.
struct SizeFollowing {
  Control control;
  bool widens;
  bool deepens;
  bool moves_right;
  bool moves_down;
};

constexpr SizeFollowing kSizeFollowing[] = {
    {Control::kSearchGroup, true, false, false, false},
    {Control::kSearchKeywordBox, true, false, false, false},
    {Control::kSearchButton, false, false, true, false},
    {Control::kSearchNextButton, false, false, true, false},
    {Control::kSearchPreviousButton, false, false, true, false},
    {Control::kSearchPageBox, false, false, true, false},
    {Control::kSearchSlashLabel, false, false, true, false},
    {Control::kSearchTotalLabel, false, false, true, false},
    {Control::kSearchPageUnitLabel, false, false, true, false},
    {Control::kListingGroup, false, false, true, false},
    {Control::kListCaption, true, false, false, false},
    {Control::kThreadList, true, true, false, false},
    {Control::kStatusNote, true, false, false, true},
    {Control::kProgressBar, true, false, false, true},
};

// The cancel button sits on the right end of the progress bar, centred on it from top to bottom.
constexpr QSize kCancelButtonSize{64, 25};

// Hands every key press reaching a widget to a function before the widget itself sees it, so
// a handler reads the text as it was before the key. The widget does not see a key the
// function says it took.
class KeyPressWatcher : public QObject {
 public:
  KeyPressWatcher(QObject* parent, std::function<bool(const QKeyEvent&)> on_key_press)
      : QObject(parent), on_key_press_(std::move(on_key_press)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && on_key_press_(static_cast<const QKeyEvent&>(*event))) {
      return true;
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<bool(const QKeyEvent&)> on_key_press_;
};

bool is_enter(const QKeyEvent& event) {
  return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

QLabel* make_label(const QString& text, Qt::Alignment alignment, QWidget* container) {
  auto* label = new QLabel(text, container);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(alignment);
  return label;
}

QLineEdit* without_length_limit(QLineEdit* edit) {
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

QWidget* make_control(const ControlDefinition& definition, QWidget* container) {
  const QString text = qstring_from_utf8(definition.initial_text);
  switch (definition.kind) {
    case ControlKind::kGroupBox:
      return new QGroupBox(text, container);
    case ControlKind::kEditBox:
      return without_length_limit(new QLineEdit(text, container));
    case ControlKind::kIntegerEditBox:
      return without_length_limit(new IntegerEdit(text, container));
    case ControlKind::kPushButton: {
      auto* button = new QPushButton(text, container);
      button->setAutoDefault(false);
      return button;
    }
    case ControlKind::kLabel:
      // Without a background of its own: a group box's frame is drawn in another shade.
      return make_label(text, Qt::AlignLeft | Qt::AlignTop, container);
    case ControlKind::kTransparentLabel: {
      // Centred on the progress bar it overlaps; its text can be selected and copied, such as
      // the address of a thread no browser could be started for.
      QLabel* label = make_label(text, Qt::AlignLeft | Qt::AlignVCenter, container);
      label->setTextInteractionFlags(Qt::TextSelectableByMouse);
      return label;
    }
    case ControlKind::kListView:
      return new ReportList(container);
    case ControlKind::kProgressBar: {
      auto* bar = new QProgressBar(container);
      bar->setRange(0, 100);
      bar->setValue(0);
      bar->setTextVisible(false);
      bar->setStyleSheet(
          "QProgressBar { border: none; background: palette(midlight); }"
          "QProgressBar::chunk { background: palette(highlight); }");
      return bar;
    }
  }
  return nullptr;
}

}  // namespace

MainWindow::MainWindow()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint),
      row_menu_(qstring_from_utf8(kRowMenuCaption), this) {
  setObjectName("main_window");
  setWindowTitle(qstring_from_utf8(kMainWindowCaption));
  resize(kMainWindowClientWidth, kMainWindowClientHeight);
  setMinimumSize(size());
  build_controls();
  build_row_menu();
  wire_events();
  follow_size(size());
}

void MainWindow::build_controls() {
  static const Text kTemplateError = gbk_from_utf8("载入窗口模板数据段出错!");
  for (const ControlDefinition& definition : kControlTable) {
    QWidget* container = this;
    if (definition.container) {
      const auto found = controls_.find(*definition.container);
      if (found == controls_.end()) report_runtime_error(0, kTemplateError);
      container = found->second;
    }
    QWidget* widget = make_control(definition, container);
    widget->setObjectName(qstring_from_utf8(definition.name));
    widget->setGeometry(definition.place.left, definition.place.top, definition.place.width,
                        definition.place.height);
    widget->setEnabled(!definition.initially_disabled);
    widget->setFocusPolicy(definition.tab_stop ? Qt::StrongFocus : Qt::NoFocus);
    widget->setAccessibleName(qstring_from_utf8(definition.accessible_name));
    widget->setAccessibleDescription(qstring_from_utf8(definition.accessible_description));
    controls_[definition.control] = widget;
  }
  // The completion note stays readable over the progress bar, and takes the focus from a click
  // (not from Tab), so that what was selected of it can be copied with Ctrl+C.
  for (const ControlDefinition& definition : kControlTable) {
    if (definition.kind != ControlKind::kTransparentLabel) continue;
    control(definition.control)->raise();
    control(definition.control)->setFocusPolicy(Qt::ClickFocus);
  }
  put_label_texts_on_one_line();
}

// The labels of a group box read as one line with the page box, e.g. "1 / 37 页", although
// their places start at different heights: each label's text starts as low as the lowest label
// of its group starts.
void MainWindow::put_label_texts_on_one_line() {
  std::map<const QWidget*, int> line_tops;
  for (const ControlDefinition& definition : kControlTable) {
    if (definition.kind != ControlKind::kLabel) continue;
    int& line_top = line_tops[control(definition.control)->parentWidget()];
    line_top = std::max(line_top, definition.place.top);
  }
  for (const ControlDefinition& definition : kControlTable) {
    if (definition.kind != ControlKind::kLabel) continue;
    QWidget* label = control(definition.control);
    label->setContentsMargins(0, line_tops[label->parentWidget()] - definition.place.top, 0, 0);
  }
}

void MainWindow::build_row_menu() {
  for (const MenuItemDefinition& definition : kRowMenuItems) {
    QAction* action = row_menu_.addAction(qstring_from_utf8(definition.caption));
    action->setData(static_cast<int>(definition.item));
  }
}

void MainWindow::wire_events() {
  for (const ClickWiring& wiring : kClickWiring) {
    auto* button = static_cast<QPushButton*>(control(wiring.button));
    connect(button, &QPushButton::clicked, this, [this, handler = wiring.handler] {
      runner_.run([=, this] { (handlers_->*handler)(); });
    });
    // A button outside a dialog answers Space only; Enter presses it as well.
    button->installEventFilter(new KeyPressWatcher(button, [button](const QKeyEvent& event) {
      if (!is_enter(event)) return false;
      if (!event.isAutoRepeat()) button->click();
      return true;
    }));
  }
  for (const KeyDownWiring& wiring : kKeyDownWiring) {
    QWidget* target = control(wiring.control);
    target->installEventFilter(new KeyPressWatcher(
        target, [this, control = wiring.control, handler = wiring.handler](const QKeyEvent& event) {
          const int32_t key_code = key_code_of(event);
          const int32_t modifiers = modifier_state_of(event);
          if (runner_.is_running() && !acts_on_key(control, key_code, modifiers)) return false;
          runner_.run([=, this] {
            menu_at_selected_row_ = true;
            (handlers_->*handler)(key_code, modifiers);
            menu_at_selected_row_ = false;
          });
          return false;
        }));
  }
  ReportList* list = report_list(Control::kThreadList);
  connect(list, &ReportList::right_clicked, this,
          [this] { runner_.run([this] { handlers_->show_row_menu(); }); });
  connect(list, &ReportList::double_clicked, this,
          [this] { runner_.run([this] { handlers_->open_selected_url(); }); });
}

ReportList* MainWindow::report_list(Control control) const {
  return qobject_cast<ReportList*>(this->control(control));
}

void MainWindow::load(WindowEventHandlers& handlers) {
  static const Text kLoadError = gbk_from_utf8("载入启动窗口失败");
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) report_runtime_error(0, kLoadError);
  handlers_ = &handlers;
  // A remembered geometry the window cannot take, from a damaged store say, is no geometry.
  if (remembered_geometry_.isEmpty() || !restoreGeometry(remembered_geometry_)) centre_on(*screen);
  show();
  // The window never waits for the network to appear: the creation handler, which fetches the
  // board's page count, runs once the loop has painted it, as cancellable as any other load.
  QTimer::singleShot(0, this,
                     [this] { runner_.run([this] { handlers_->show_board_page_count(); }); });
}

// A platform that learns the frame's size only once the window is shown (X11) centres a frame
// of the client area's size instead.
void MainWindow::centre_on(const QScreen& screen) {
  create();
  QRect frame(QPoint(), size().grownBy(windowHandle()->frameMargins()));
  frame.moveCenter(screen.availableGeometry().center());
  move(frame.topLeft());
}

void MainWindow::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  follow_size(event->size());
}

void MainWindow::follow_size(QSize size) {
  const int extra_width = std::max(size.width() - kMainWindowClientWidth, 0);
  const int extra_height = std::max(size.height() - kMainWindowClientHeight, 0);
  for (const SizeFollowing& following : kSizeFollowing) {
    const Place& place = definition_of(following.control).place;
    control(following.control)
        ->setGeometry(place.left + (following.moves_right ? extra_width : 0),
                      place.top + (following.moves_down ? extra_height : 0),
                      place.width + (following.widens ? extra_width : 0),
                      place.height + (following.deepens ? extra_height : 0));
  }
  const QRect bar = control(Control::kProgressBar)->geometry();
  QRect cancel(QPoint(), kCancelButtonSize);
  cancel.moveCenter(bar.center());
  cancel.moveRight(bar.right());
  runner_.cancel_button().setGeometry(cancel);
}

void MainWindow::pop_up_menu(Menu menu, bool items_enabled) {
  if (menu != Menu::kRowMenu) return;
  for (QAction* action : row_menu_.actions()) action->setEnabled(items_enabled);
  const QPoint place = menu_at_selected_row_
                           ? report_list(Control::kThreadList)->selected_row_menu_place()
                           : QCursor::pos() + QPoint(3, 3);
  const QAction* chosen = row_menu_.exec(place);
  if (chosen == nullptr) return;
  const auto item = static_cast<MenuItem>(chosen->data().toInt());
  QMetaObject::invokeMethod(
      this, [this, item] { runner_.run([this, item] { run_menu_item(*handlers_, item); }); },
      Qt::QueuedConnection);
}

}  // namespace app
