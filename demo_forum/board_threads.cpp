/*
 * Generates the demo forum's board from fixed data. board_threads runs a Mersenne twister from a
 * fixed seed and turns its draws, in a set order, into each thread's tid, title, author, times,
 * counts and flags. pinned_threads and other_board_threads return fixed lists. Times are held as
 * minutes since the base day in the forum's zone: forum_time prints them and unix_time turns them
 * into Unix seconds. shown_time turns those seconds back into the relative wording the forum
 * prints, measured from kForumNow. All visible text is converted to GBK before it is stored.
 */
#include "demo_forum/board_threads.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>

#include "text/code_page.h"
#include "text/text_primitives.h"

namespace demo_forum {

using text::gbk_from_utf8;
using text::Text;

namespace {

using std::string_view_literals::operator""sv;

// The board is generated from this seed; changing it changes every page.
constexpr uint32_t kBoardSeed = 98;

// The three empty entries of twelve leave about a quarter of generated titles without a tag.
constexpr std::array kTags = {
    "【源码分享】"sv, "[Java]"sv, "【原创】"sv, "[C++]"sv, "【模块】"sv, "[Python]"sv,
    "【求助】"sv,     "[VB6]"sv,  "【教程】"sv, ""sv,      ""sv,         ""sv,
};

constexpr std::array kSubjects = {
    "多线程下载器"sv,
    "QQ群管理机器人"sv,
    "网页自动填表助手"sv,
    "GBK与UTF-8编码互转模块"sv,
    "超级列表框排序 & 筛选"sv,
    "HTTP请求封装类"sv,
    "Json解析器（支持中文键名）"sv,
    "屏幕取色小工具"sv,
    "文件批量重命名"sv,
    "注册表操作类"sv,
    "Socket聊天室"sv,
    "进程守护程序"sv,
    "简易计算器"sv,
    "俄罗斯方块小游戏"sv,
    "MD5/SHA1校验工具"sv,
    "正则表达式测试器"sv,
    "<vector> 容器的 Python 封装"sv,
    "“一键”截图工具"sv,
    "内存搜索与修改"sv,
    "键盘鼠标钩子"sv,
    "窗口置顶与透明化"sv,
    "Access数据库增删改查"sv,
    "MySQL连接池"sv,
    "SQLite 本地缓存"sv,
    "图片转字符画"sv,
    "系统托盘菜单示例"sv,
    "自动更新模块"sv,
    "网络验证系统"sv,
    "剪贴板监视器"sv,
    "vb.net 调用 WinAPI 示例"sv,
    "json 与 XML 互转"sv,
    "PDF 文本提取"sv,
    "Excel 表格导出"sv,
    "微信消息推送接口"sv,
    "爬虫：抓取论坛帖子列表"sv,
    "Base64 编解码"sv,
    "Zip压缩与解压"sv,
    "TCP 端口扫描器"sv,
    "定时关机助手"sv,
    "OCR 文字识别调用"sv,
    "JSON 配置文件读写"sv,
    "http 代理切换工具"sv,
};

constexpr std::array kSuffixes = {
    ""sv,
    ""sv,
    ""sv,
    "（附源码）"sv,
    " v2.3"sv,
    "——完整工程"sv,
    "，欢迎交流！"sv,
    " [已测试]"sv,
    "（含注释）"sv,
    "！！！"sv,
    " 更新至 v1.0.5"sv,
    "（Win10/Win11 可用）"sv,
    "，求大佬指点"sv,
    "【源码】"sv,
};

// Titles a generator would not think of: entities, quotes of every kind, very long ones.
constexpr std::array kHandWrittenTitles = {
    "Tom's 工具箱：C++ \"智能指针\" & <memory> 用法详解"sv,
    "【超长标题】Python全自动多线程网页数据采集器（支持代理IP池、验证码识别、断点续传、定时任务、"
    "数据导出到Excel/Access/MySQL，附完整源码与详细注释，长期更新维护，欢迎各位大佬批评指正）"sv,
    "a < b && b > c：比较运算符的那些坑"sv,
    "分享一个 JSON 美化 / 压缩小工具，源码全开放"sv,
    "【源码分享】仿 Windows 资源管理器的文件浏览器（树形框 + 超级列表框）"sv,
    "“源码”和“模块”到底有什么区别？新手必看"sv,
    "Python 调用 C++ DLL 的完整示例（含 ctypes 参数对照表、回调函数、结构体传递、字符串编码"
    "转换、GBK 与 UTF-8 互转、异常处理以及常见崩溃原因分析）"sv,
    "[C#] HttpClient 与 WebRequest 性能对比"sv,
};

// An author's index also fixes the uid and colour. For example, index 2 gives uid 1000 + 2*37 =
// 1074 and colour kGroupColors[2].
constexpr std::array kAuthors = {
    "Lua爱好者"sv, "lovecode"sv,     "小明同学"sv,   "Chen_Xu"sv,    "飞扬的码农"sv,
    "风清扬"sv,    "zhangsan2019"sv, "澄舟小编"sv,   "代码搬运工"sv, "DarkKnight"sv,
    "夜猫子"sv,    "老王"sv,         "程序猿阿强"sv, "小白求带"sv,   "Mr.Li"sv,
    "水瓶座"sv,    "一叶知秋"sv,     "coder_007"sv,  "静水流深"sv,   "技术宅"sv,
    "星辰大海"sv,  "JackMa520"sv,    "半杯咖啡"sv,   "清风徐来"sv,   "随风"sv,
};

// User-group colours of the authors; every author link carries one.
constexpr std::array kGroupColors = {"#FF6600"sv, "#0099FF"sv, "#996600"sv, "#339933"sv,
                                     "#CC0000"sv};

constexpr std::array kTitleColors = {"#EE1B2E"sv, "#3C9D40"sv, "#2897C5"sv};

// The board's thread types; a thread without one shows none.
constexpr std::array kTypeLabels = {"网络通信"sv, "界面设计"sv, "数据库"sv, "系统工具"sv,
                                    "多媒体"sv,   "算法"sv,     ""sv};

// The board's times count minutes since 2023-6-18 00:00 in the forum's time zone, GMT+8.
constexpr std::chrono::sys_days kBaseDay{std::chrono::year{2023} / 6 / 18};
// Subtracted to turn the forum's local time into UTC, and added back in shown_time.
constexpr std::chrono::hours kForumZone{8};
// 1452 minutes is 2023-6-19 00:12 forum time; the static_assert ties it to kForumNow.
constexpr auto kNowSinceBase = std::chrono::minutes{24 * 60 + 12};  // kForumNow
static_assert((kBaseDay + kNowSinceBase - kForumZone).time_since_epoch() ==
              std::chrono::seconds{kForumNow});

// The first threads were answered minutes apart, within the hour before the forum's clock;
// further down a few hours lie between replies.
constexpr int32_t kBusyThreads = 5;

// kBaseDay plus the minutes is forum time, so taking off eight hours gives UTC. For example, 1452
// minutes is 2023-6-19 00:12 there, which is 2023-6-18 16:12 UTC.
int64_t unix_time(std::chrono::minutes since_base) {
  return std::chrono::duration_cast<std::chrono::seconds>(
             (kBaseDay + since_base - kForumZone).time_since_epoch())
      .count();
}

// Minutes since 2023-6-18 00:00 as the forum prints them: "2023-6-18 23:41".
std::string forum_time(std::chrono::minutes since_base, bool with_clock) {
  using namespace std::chrono;
  // Whole days give the date and the rest gives the clock. For example, 1421 minutes prints
  // "2023-6-18 23:41", with month and day unpadded and hours and minutes padded to two digits.
  const auto at = kBaseDay + since_base;
  const sys_days day = floor<days>(at);
  const year_month_day ymd{day};
  const hh_mm_ss clock{at - day};
  char buffer[32];
  if (with_clock) {
    std::snprintf(buffer, sizeof buffer, "%d-%u-%u %02d:%02d", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(clock.hours().count()),
                  static_cast<int>(clock.minutes().count()));
  } else {
    std::snprintf(buffer, sizeof buffer, "%d-%u-%u", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()));
  }
  return buffer;
}

// Each call uses exactly one draw of random, so adding or removing a pick shifts every later
// value.
template <typename Array>
std::string_view pick(std::mt19937& random, const Array& choices) {
  return choices[random() % choices.size()];
}

// Which threads have states, by their place on the board, so that page 1 shows each kind of
// row: the thread answered last is closed, the next a poll, the tenth anonymous. Further down
// every kind of special thread comes along, and anonymous threads end pages 2, 4, 6...
bool is_closed(int32_t index) { return index % 31 == 1; }
// Indices 2, 25, 48, 71 and 94 get a poll, trade, reward, activity and debate in turn; 117 starts
// again with a poll.
ThreadSpecial special_of(int32_t index) {
  constexpr ThreadSpecial kKinds[] = {ThreadSpecial::kPoll, ThreadSpecial::kTrade,
                                      ThreadSpecial::kReward, ThreadSpecial::kActivity,
                                      ThreadSpecial::kDebate};
  return index % 23 == 2 ? kKinds[(index / 23) % std::size(kKinds)] : ThreadSpecial::kNone;
}
// Index 39 is the fortieth thread and 79 the eightieth, so the pattern repeats every forty
// threads.
bool is_anonymous(int32_t index) { return index % 40 == 9 || index % 40 == 39; }

}  // namespace

std::vector<BoardThread> board_threads() {
  // The same seed yields the same board on every call, as long as the order of draws below stays
  // as it is.
  std::mt19937 random(kBoardSeed);
  std::unordered_set<int32_t> used_tids;
  std::vector<BoardThread> threads;
  threads.reserve(kBoardThreadCount);
  // Each thread was answered a little earlier than the one above it.
  std::chrono::minutes last_post = kNowSinceBase;
  for (int32_t i = 0; i < kBoardThreadCount; ++i) {
    BoardThread thread;
    // Tids lie in [20000, 52719], and a tid already taken is drawn again. The loop can only finish
    // while kBoardThreadCount is at most 32720.
    do {
      thread.tid = 20000 + static_cast<int32_t>(random() % 32720);
    } while (!used_tids.insert(thread.tid).second);

    std::string title;
    // Indices 5, 102, 199… take the hand-written titles in turn. This branch draws nothing, so
    // those threads use three fewer draws.
    if (i % 97 == 5) {
      title = kHandWrittenTitles[(i / 97) % kHandWrittenTitles.size()];
    } else {
      title.append(pick(random, kTags));
      title.append(pick(random, kSubjects));
      title.append(pick(random, kSuffixes));
    }
    thread.title = gbk_from_utf8(title);

    // Drawn even for anonymous threads, so the draws that follow do not depend on is_anonymous.
    const size_t author = random() % kAuthors.size();
    if (!is_anonymous(i)) {
      thread.author = gbk_from_utf8(kAuthors[author]);
      thread.author_uid = 1000 + static_cast<int32_t>(author) * 37;
      thread.author_color = Text(kGroupColors[author % kGroupColors.size()]);
    }
    thread.last_poster = gbk_from_utf8(pick(random, kAuthors));

    // Each step goes back at least one minute, so last posts fall strictly from thread to thread.
    // The first five steps go back at most 20 minutes each; later ones go back up to 240.
    last_post -= std::chrono::minutes(1 + random() % (i < kBusyThreads ? 20 : 240));
    thread.last_post_at = forum_time(last_post, true);
    thread.last_post_time = unix_time(last_post);
    // The post date lies up to 90 days, less a minute, before the last reply.
    const auto posted = last_post - std::chrono::minutes(random() % (60 * 24 * 90));
    thread.posted_on = forum_time(posted, false);
    thread.posted_at = forum_time(posted, true);
    thread.replies = static_cast<int32_t>(random() % 120);
    // Views are never fewer than seven times the replies.
    thread.views = thread.replies * 7 + static_cast<int32_t>(random() % 3000);
    thread.has_attachment = random() % 3 != 0;
    // Page 1 shows a digest and a highlighted thread whatever the seed gives.
    thread.is_digest = random() % 25 == 0 || i == 3;
    // The same holds here: the draw for index 6 is made before i is checked. A colour pick then
    // takes one more draw.
    if (random() % 15 == 0 || i == 6) thread.title_color = Text(pick(random, kTitleColors));
    // Taken from the tid, not drawn. A tid whose remainder by 7 is 6 gets the empty label.
    thread.type_label = gbk_from_utf8(kTypeLabels[thread.tid % kTypeLabels.size()]);
    thread.closed = is_closed(i);
    thread.special = special_of(i);
    threads.push_back(std::move(thread));
  }
  return threads;
}

// Fixed threads with uid 1, each showing 360 replies and 52011 views.
std::vector<BoardThread> pinned_threads() {
  struct Pinned {
    int32_t tid;
    std::string_view title;
    std::string_view author;
    int32_t display_order;
    std::chrono::minutes last_post;  // since 2023-6-18 00:00
    bool closed;
  };
  // Display orders 3, 2 and 1, with last posts on the base day.
  constexpr Pinned kPinned[] = {
      {1024, "【公告】澄舟论坛新人必读：发帖规范与源码分享须知"sv, "澄舟小编"sv, 3,
       std::chrono::minutes{9 * 60 + 30}, true},
      {2048, "【置顶】本版资源失效、链接错误请在此帖统一反馈"sv, "风清扬"sv, 2,
       std::chrono::minutes{22 * 60 + 15}, false},
      {4096, "【精华汇总】2023 年上半年优秀源码合集（持续更新）"sv, "澄舟小编"sv, 1,
       std::chrono::minutes{23 * 60 + 58}, false},
  };
  std::vector<BoardThread> threads;
  for (const Pinned& pinned : kPinned) {
    BoardThread thread;
    thread.tid = pinned.tid;
    thread.title = gbk_from_utf8(pinned.title);
    thread.author = gbk_from_utf8(pinned.author);
    thread.author_uid = 1;
    thread.author_color = "#FF0000";
    thread.posted_on = "2023-1-1";
    thread.posted_at = "2023-1-1 09:00";
    thread.last_post_at = forum_time(pinned.last_post, true);
    thread.last_post_time = unix_time(pinned.last_post);
    thread.last_poster = thread.author;
    thread.replies = 360;
    thread.views = 52011;
    thread.title_color = "#EE1B2E";
    thread.closed = pinned.closed;
    thread.display_order = pinned.display_order;
    threads.push_back(std::move(thread));
  }
  return threads;
}

// Threads of the board kOtherBoardId. Their uids come from 2000 + tid % 100, which gives 2001 to
// 2004.
std::vector<BoardThread> other_board_threads() {
  struct Other {
    int32_t tid;
    std::string_view title;
    std::string_view author;
    std::chrono::minutes last_post;  // since 2023-6-18 00:00
  };
  constexpr Other kOthers[] = {
      {60001, "求一份 Java 聊天室源码，能跑就行"sv, "小白求带"sv,
       std::chrono::minutes{23 * 60 + 30}},
      {60002, "JSON 和 XML 哪个更适合做配置？"sv, "老王"sv, std::chrono::minutes{20 * 60 + 5}},
      {60003, "Python 读 json 文件中文乱码怎么办"sv, "夜猫子"sv, std::chrono::minutes{15 * 60}},
      {60004, "C++ 源码编译报错求助"sv, "随风"sv, std::chrono::minutes{9 * 60 + 45}},
  };
  std::vector<BoardThread> threads;
  for (const Other& other : kOthers) {
    BoardThread thread;
    thread.tid = other.tid;
    thread.fid = kOtherBoardId;
    thread.title = gbk_from_utf8(other.title);
    thread.author = gbk_from_utf8(other.author);
    thread.author_uid = 2000 + other.tid % 100;
    thread.author_color = "#0099FF";
    thread.posted_on = "2023-6-18";
    // The first post is placed two hours before the last one.
    thread.posted_at = forum_time(other.last_post - std::chrono::hours{2}, true);
    thread.last_post_at = forum_time(other.last_post, true);
    thread.last_post_time = unix_time(other.last_post);
    thread.last_poster = thread.author;
    thread.replies = 3;
    thread.views = 120;
    threads.push_back(std::move(thread));
  }
  return threads;
}

bool has_new_replies(const BoardThread& thread, int64_t last_visit) {
  // The comparison is strict: a reply at exactly last_visit does not count as new.
  return thread.last_post_time > last_visit;
}

Text shown_time(int64_t unix_time, const Text& full_time) {
  using namespace std::chrono;
  // Both instants are moved into the forum's zone, so days_back counts the forum's midnights.
  const auto at = sys_seconds{seconds{unix_time}} + kForumZone;
  const auto now = sys_seconds{seconds{kForumNow}} + kForumZone;
  const auto days_back = (floor<days>(now) - floor<days>(at)).count();
  const auto minutes_back = duration_cast<minutes>(now - at).count();
  char clock[8];
  const hh_mm_ss time_of_day{at - floor<days>(at)};
  std::snprintf(clock, sizeof clock, "%02d:%02d", static_cast<int>(time_of_day.hours().count()),
                static_cast<int>(time_of_day.minutes().count()));
  // Take now as 2023-6-19 00:12. A post at 6-18 23:41 is 31 minutes back, so it shows "31 分钟前"
  // although days_back is 1. A post at 6-18 10:00 shows "昨天 10:00", and one on 6-12 shows "7 天前".
  std::string shown;
  // Within the hour comes first, across midnight too; the forum's clock stands at 00:12, so
  // nothing else was written today.
  if (minutes_back < 60) {
    // A post under a minute old, or one later than now, shows 1 minute.
    shown = std::to_string(std::max<int64_t>(1, minutes_back)) + "&nbsp;分钟前";
  } else if (days_back == 1) {
    shown = std::string("昨天&nbsp;") + clock;
  } else if (days_back == 2) {
    shown = std::string("前天&nbsp;") + clock;
  } else if (days_back <= 7) {
    shown = std::to_string(days_back) + "&nbsp;天前";
  } else {
    // Posts more than seven days back show the full time without a span.
    return full_time;
  }
  // The relative wording is wrapped in a span whose title holds the full time.
  return text::join_texts("<span title=\"", full_time, "\">", gbk_from_utf8(shown), "</span>");
}

Text shown_author(const BoardThread& thread) {
  // Built once and shared by every anonymous thread, which has an empty author.
  static const Text kAnonymous = gbk_from_utf8("匿名");
  return thread.author.empty() ? kAnonymous : thread.author;
}

}  // namespace demo_forum
