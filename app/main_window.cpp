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
#include <QScreen>
#include <QWindow>
#include <functional>
#include <limits>
#include <utility>

#include "app/control_table.h"
#include "app/integer_edit.h"
#include "app/key_codes.h"
#include "app/qt_text.h"
#include "app/report_list.h"
#include "app/runtime_error_box.h"
#include "text/code_page.h"

namespace {

struct ClickWiring {
  Control button;
  void (WindowEventHandlers::*handler)();
};

constexpr ClickWiring kClickWiring[] = {
    {Control::按钮1, &WindowEventHandlers::load_listing_page},
    {Control::按钮2, &WindowEventHandlers::previous_listing_page},
    {Control::按钮3, &WindowEventHandlers::next_listing_page},
    {Control::按钮4, &WindowEventHandlers::run_title_search},
    {Control::按钮5, &WindowEventHandlers::next_search_page},
    {Control::按钮6, &WindowEventHandlers::previous_search_page},
};

struct KeyDownWiring {
  Control edit;
  void (WindowEventHandlers::*handler)(int32_t key_code, int32_t modifiers);
};

constexpr KeyDownWiring kKeyDownWiring[] = {
    {Control::编辑框1, &WindowEventHandlers::listing_page_key_down},
    {Control::编辑框3, &WindowEventHandlers::search_page_key_down},
};

// Hands every key press reaching a widget to a function before the widget itself sees it, so
// a handler reads the text as it was before the key.
class KeyPressWatcher : public QObject {
 public:
  KeyPressWatcher(QObject* parent, std::function<void(const QKeyEvent&)> on_key_press)
      : QObject(parent), on_key_press_(std::move(on_key_press)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress) on_key_press_(static_cast<const QKeyEvent&>(*event));
    return QObject::eventFilter(watched, event);
  }

 private:
  std::function<void(const QKeyEvent&)> on_key_press_;
};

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
    case ControlKind::kLabel: {
      QLabel* label = make_label(text, Qt::AlignLeft | Qt::AlignTop, container);
      label->setAutoFillBackground(true);
      return label;
    }
    case ControlKind::kTransparentLabel:
      // Centred on the progress bar it overlaps.
      return make_label(text, Qt::AlignLeft | Qt::AlignVCenter, container);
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
                           Qt::WindowCloseButtonHint),
      row_menu_(qstring_from_utf8(kRowMenuCaption), this) {
  setObjectName("main_window");
  setWindowTitle(qstring_from_utf8(kMainWindowCaption));
  setFixedSize(kMainWindowClientWidth, kMainWindowClientHeight);
  build_controls();
  build_row_menu();
  wire_events();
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
  // The completion note stays readable over the progress bar.
  for (const ControlDefinition& definition : kControlTable) {
    if (definition.kind == ControlKind::kTransparentLabel) control(definition.control)->raise();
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
    connect(
        static_cast<QPushButton*>(control(wiring.button)), &QPushButton::clicked, this,
        [this, handler = wiring.handler] { runner_.run([=, this] { (handlers_->*handler)(); }); });
  }
  for (const KeyDownWiring& wiring : kKeyDownWiring) {
    QWidget* edit = control(wiring.edit);
    edit->installEventFilter(
        new KeyPressWatcher(edit, [this, handler = wiring.handler](const QKeyEvent& event) {
          const int32_t key_code = key_code_of(event);
          const int32_t modifiers = modifier_state_of(event);
          runner_.run([=, this] { (handlers_->*handler)(key_code, modifiers); });
        }));
  }
  ReportList* list = report_list(Control::超级列表框1);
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
  runner_.run([this] { handlers_->show_board_page_count(); });
  centre_on(*screen);
  show();
}

// A platform that learns the frame's size only once the window is shown (X11) centres a frame
// of the client area's size instead.
void MainWindow::centre_on(const QScreen& screen) {
  create();
  QRect frame(QPoint(), size().grownBy(windowHandle()->frameMargins()));
  frame.moveCenter(screen.availableGeometry().center());
  move(frame.topLeft());
}

void MainWindow::pop_up_menu(Menu menu, bool items_enabled) {
  if (menu != Menu::操作) return;
  for (QAction* action : row_menu_.actions()) action->setEnabled(items_enabled);
  const QAction* chosen = row_menu_.exec(QCursor::pos() + QPoint(3, 3));
  if (chosen == nullptr) return;
  const auto item = static_cast<MenuItem>(chosen->data().toInt());
  QMetaObject::invokeMethod(
      this, [this, item] { runner_.run([this, item] { run_menu_item(*handlers_, item); }); },
      Qt::QueuedConnection);
}
