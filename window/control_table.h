#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "window/control.h"

namespace window {

// The main window as data: its frame, its controls, the list view's columns and the row menu.
// Texts are UTF-8; places are in the container's client area, in pixels.

enum class ControlKind {
  kGroupBox,
  kEditBox,
  kIntegerEditBox,  // accepts typed digits and "-" only; rewritten as an integer on focus loss
  kPushButton,
  kLabel,
  kTransparentLabel,  // drawn without background, above the controls it overlaps
  kListView,
  kProgressBar,
};

struct Place {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
};

struct ControlDefinition {
  Control control;
  std::string_view name;
  ControlKind kind;
  std::optional<Control> container;  // none: the window itself
  Place place;
  std::string_view initial_text;
  bool initially_disabled;
  bool tab_stop;
  // What a screen reader announces for the control.
  std::string_view accessible_name;
  std::string_view accessible_description;
};

inline constexpr std::string_view kMainWindowCaption = "澄舟论坛源码分享";
// The window opens at 726 x 458 pixels with a 3-pixel frame and a 22-pixel title bar, and can
// be enlarged but not made smaller; the window manager draws its own frame around this client
// area. Page boxes hold five digits and page totals nine, the largest count the program takes.
inline constexpr int32_t kMainWindowClientWidth = 720;
inline constexpr int32_t kMainWindowClientHeight = 430;

// Containers come before the controls they hold. Columns: control (named by role), the designer's
// name the layout shows, kind, container, place, initial text, initially disabled, Tab stop;
// then the accessible name and description.
// clang-format off
inline constexpr std::array<ControlDefinition, 21> kControlTable = {{
    {Control::kSearchGroup,           "分组框2",     ControlKind::kGroupBox,         {},                     {3, 8, 400, 62},    "关键字搜索", false, false,
     "关键字搜索", "在帖子标题中按关键字搜索，逐页查看搜索结果"},
    {Control::kSearchKeywordBox,      "编辑框2",     ControlKind::kEditBox,          Control::kSearchGroup,  {4, 25, 103, 29},   "",           false, true,
     "搜索关键字", "要在帖子标题中查找的关键字"},
    {Control::kSearchButton,          "按钮4",       ControlKind::kPushButton,       Control::kSearchGroup,  {109, 25, 43, 29},  "搜索",       false, true,
     "搜索", "按关键字搜索帖子标题，列出第一页结果"},
    {Control::kSearchNextButton,      "按钮5",       ControlKind::kPushButton,       Control::kSearchGroup,  {154, 24, 48, 29},  "下一页",     true,  true,
     "搜索结果下一页", "列出搜索结果的下一页"},
    {Control::kSearchPreviousButton,  "按钮6",       ControlKind::kPushButton,       Control::kSearchGroup,  {204, 24, 50, 29},  "上一页",     true,  true,
     "搜索结果上一页", "列出搜索结果的上一页"},
    {Control::kSearchPageBox,         "编辑框3",     ControlKind::kEditBox,          Control::kSearchGroup,  {256, 22, 44, 32},  "1",          false, true,
     "搜索结果页码", "当前搜索结果页的页码；输入页码后按回车列出该页"},
    {Control::kSearchSlashLabel,      "标签4",       ControlKind::kLabel,            Control::kSearchGroup,  {303, 27, 8, 32},   "/",          false, false,
     "分隔符", "分隔搜索结果的页码与总页数"},
    {Control::kSearchTotalLabel,      "标签5",       ControlKind::kLabel,            Control::kSearchGroup,  {315, 24, 62, 32},  "",           false, false,
     "搜索结果总页数", "搜索结果共有多少页"},
    {Control::kSearchPageUnitLabel,   "标签6",       ControlKind::kLabel,            Control::kSearchGroup,  {380, 21, 14, 40},  "页",         false, false,
     "页", "总页数的单位"},
    {Control::kListingGroup,          "分组框1",     ControlKind::kGroupBox,         {},                     {408, 8, 300, 62},  "主页",       false, false,
     "主页", "逐页浏览版块的帖子"},
    {Control::kListingPreviousButton, "按钮2",       ControlKind::kPushButton,       Control::kListingGroup, {9, 22, 44, 29},    "上一页",     true,  true,
     "主页上一页", "列出版块的上一页"},
    {Control::kListingNextButton,     "按钮3",       ControlKind::kPushButton,       Control::kListingGroup, {57, 22, 44, 29},   "下一页",     false, true,
     "主页下一页", "列出版块的下一页"},
    {Control::kListingJumpButton,     "按钮1",       ControlKind::kPushButton,       Control::kListingGroup, {105, 21, 44, 29},  "跳转到",     false, true,
     "跳转到", "列出主页页码框中所填的版块页"},
    {Control::kListingPageBox,        "编辑框1",     ControlKind::kIntegerEditBox,   Control::kListingGroup, {153, 21, 44, 29},  "1",          false, true,
     "主页页码", "当前版块页的页码，只收数字；输入页码后按回车列出该页"},
    {Control::kListingSlashLabel,     "标签1",       ControlKind::kLabel,            Control::kListingGroup, {201, 27, 8, 29},   "/",          false, false,
     "分隔符", "分隔主页的页码与总页数"},
    {Control::kListingTotalLabel,     "标签2",       ControlKind::kLabel,            Control::kListingGroup, {213, 27, 62, 29},  "",           false, false,
     "主页总页数", "版块共有多少页"},
    {Control::kListingPageUnitLabel,  "标签3",       ControlKind::kLabel,            Control::kListingGroup, {279, 27, 14, 29},  "页",         false, false,
     "页", "总页数的单位"},
    {Control::kListCaption,           "列表说明",    ControlKind::kLabel,            {},                     {6, 74, 702, 18},   "",           false, false,
     "列表内容", "列表中是版块的哪一页，或哪个关键字的第几页搜索结果"},
    {Control::kThreadList,            "超级列表框1", ControlKind::kListView,         {},                     {3, 94, 705, 304},  "",           false, true,
     "帖子列表", "每行一个帖子，列为序号、标题、网址、作者、回复、查看、最后回复、标记；双击打开帖子，右键弹出操作菜单；点击列标题或按 Ctrl+列号排序"},
    {Control::kStatusNote,            "透明标签1",   ControlKind::kTransparentLabel, {},                     {11, 401, 629, 24}, "",           false, false,
     "获取结果", "列表填完后显示共获取到多少条帖子"},
    {Control::kProgressBar,           "进度条1",     ControlKind::kProgressBar,      {},                     {8, 404, 700, 19},  "",           false, false,
     "获取进度", "下载页面和填入列表的进度"},
}};
// clang-format on

// The definition of a control of the table.
constexpr const ControlDefinition& definition_of(Control control) {
  for (const ControlDefinition& definition : kControlTable) {
    if (definition.control == control) return definition;
  }
  return kControlTable.front();  // unreachable: the table holds every Control
}

// Whether a control of kind has property: edit boxes, buttons, labels and group boxes have a
// text; only the progress bar a position and only the list view
// a selected row.
constexpr bool has_property(ControlKind kind, Property property) {
  switch (property) {
    case Property::kText:
      return kind != ControlKind::kListView && kind != ControlKind::kProgressBar;
    case Property::kPosition:
      return kind == ControlKind::kProgressBar;
    case Property::kSelectedRow:
      return kind == ControlKind::kListView;
  }
  return false;
}

struct ListColumn {
  std::string_view header;
  int32_t width;
  // Takes whatever width the list gains or loses, so the other columns keep theirs.
  bool stretches;
};

// The list view's columns by index; the handlers address them by these indexes.
// The columns after 作者 start narrow, so the title stays readable at the window's first size.
inline constexpr std::array<ListColumn, 8> kListColumns = {{
    {"序号", 40, false},
    {"标题", 170, true},
    {"网址", 250, false},
    {"作者", 100, false},
    {"回复", 45, false},
    {"查看", 50, false},
    {"最后回复", 110, false},
    {"标记", 160, false},
}};

struct MenuItemDefinition {
  MenuItem item;
  std::string_view caption;
};

inline constexpr std::string_view kRowMenuCaption = "操作";
inline constexpr std::array<MenuItemDefinition, 3> kRowMenuItems = {{
    {MenuItem::kOpenUrl, "跳转到网址"},
    {MenuItem::kCopyUrl, "复制网址"},
    {MenuItem::kCopyTitleAndUrl, "复制标题和网址"},
}};

}  // namespace window
