/*
 * Builds the shared GBK page frame and the message, not-found and thread pages from UTF-8
 * templates. Each template is converted to GBK once in a function-local static. fill then replaces
 * its $name$ slots with the given values in turn. page_top and page_bottom wrap every page, and
 * message_page and thread_page put their own body between them.
 */
#include "demo_forum/page_layout.h"

#include <string>

#include "demo_forum/html_text.h"
#include "text/code_page.h"
#include "text/text_primitives.h"

namespace demo_forum {

using text::gbk_from_utf8;
using text::join_texts;
using text::replace_in_text;
using text::Text;

namespace {

// The frame is written once in UTF-8 with $name$ slots and converted to GBK on first use.
constexpr const char* kPageTop =
    R"html(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.0 Transitional//EN" "http://www.w3.org/TR/xhtml1/DTD/xhtml1-transitional.dtd">
<html xmlns="http://www.w3.org/1999/xhtml">
<head>
<meta http-equiv="Content-Type" content="text/html; charset=gbk" />
<title>$title$ - 澄舟论坛 - Powered by Discuz!</title>
<meta name="keywords" content="源码分享,Java源码,C++源码,Python源码,模块" />
<meta name="description" content="澄舟论坛源码分享版块，交流Java、C++、Python 等各类源码与模块。" />
<meta name="generator" content="Discuz! X3.4" />
<meta name="MSSmartTagsPreventParsing" content="True" />
<meta http-equiv="MSThemeCompatible" content="Yes" />
<base href="$base$/" />
<link rel="stylesheet" type="text/css" href="data/cache/style_1_common.css?Z9a" />
<link rel="stylesheet" type="text/css" href="data/cache/style_1_forum_forumdisplay.css?Z9a" />
<script type="text/javascript">var STYLEID = '1', STATICURL = 'static/', IMGDIR = 'static/image/common', VERHASH = 'Z9a', charset = 'gbk', discuz_uid = '0', cookiepre = 'cz_2132_', cookiedomain = '', cookiepath = '/', showusercard = '1', attackevasive = '0', disallowfloat = 'newthread', creditnotice = '1|威望|,2|金钱|,3|贡献|', defaultstyle = '', SITEURL = '$base$/', JSPATH = 'data/cache/', CSSPATH = 'data/cache/style_', DYNAMICURL = '';</script>
<script src="data/cache/common.js?Z9a" type="text/javascript"></script>
<script src="data/cache/forum.js?Z9a" type="text/javascript"></script>
</head>
<body id="nv_forum" class="pg_forumdisplay" onkeydown="if(event.keyCode==27) return false;">
<div id="append_parent"></div><div id="ajaxwaitid"></div>
<div id="toptb" class="cl">
<div class="wp">
<div class="z"><a href="javascript:;" onclick="setHomepage('$base$/');">设为首页</a><a href="$base$/" onclick="addFavorite(this.href, '澄舟论坛');return false;">收藏本站</a></div>
<div class="y">
<a id="switchblind" href="javascript:;" onclick="toggleBlind(this)" title="开启辅助访问" class="switchblind">开启辅助访问</a>
<a href="javascript:;" id="switchwidth" onclick="widthauto(this)" title="切换到宽版" class="switchwidth">切换到宽版</a>
</div>
</div>
</div>
<div id="hd">
<div class="wp">
<div class="hdc cl"><h2><a href="./" title="澄舟论坛"><img src="static/image/common/logo.png" alt="澄舟论坛" border="0" /></a></h2>
<script src="data/cache/logging.js?Z9a" type="text/javascript"></script>
<form method="post" autocomplete="off" id="lsform" action="member.php?mod=logging&amp;action=login&amp;loginsubmit=yes&amp;infloat=yes&amp;lssubmit=yes" onsubmit="return lsSubmit();">
<div class="fastlg cl">
<span id="return_ls" style="display:none"></span>
<div class="y pns">
<table cellspacing="0" cellpadding="0">
<tr>
<td><label for="ls_username">帐号</label></td>
<td><input type="text" name="username" id="ls_username" class="px vm xg1" value="用户名/Email" onfocus="if(this.value == '用户名/Email'){this.value = '';this.className = 'px vm';}" onblur="if(this.value == ''){this.value = '用户名/Email';this.className = 'px vm xg1';}" tabindex="901" /></td>
<td class="fastlg_l"><label for="ls_cookietime"><input type="checkbox" name="cookietime" id="ls_cookietime" class="pc" value="2592000" tabindex="903" />自动登录</label></td>
<td>&nbsp;<a href="javascript:;" onclick="showWindow('login', 'member.php?mod=logging&action=login&viewlostpw=1')">找回密码</a></td>
</tr>
<tr>
<td><label for="ls_password" class="z psw_w">密码</label></td>
<td><input type="password" name="password" id="ls_password" class="px vm" autocomplete="off" tabindex="902" /></td>
<td class="fastlg_l"><button type="submit" class="pn vm" tabindex="904" style="width: 75px;"><em>登录</em></button></td>
<td>&nbsp;<a href="member.php?mod=register" class="xi2 xw1">立即注册</a></td>
</tr>
</table>
<input type="hidden" name="quickforward" value="yes" />
<input type="hidden" name="handlekey" value="ls" />
</div>
</div>
</form>
</div>
<div id="nv">
<a href="javascript:;" id="qmenu" onmouseover="delayShow(this, function () {showMenu({'ctrlid':'qmenu','pos':'34!','ctrlclass':'a','duration':2});showForummenu(98);})">快捷导航</a>
<ul><li class="a" id="mn_forum"><a href="forum.php" hidefocus="true" title="BBS">论坛<span>BBS</span></a></li>
<li id="mn_N12a7"><a href="forum-98-1.html" hidefocus="true">源码分享</a></li>
<li id="mn_home"><a href="home.php" hidefocus="true" title="Space">家园<span>Space</span></a></li>
<li id="mn_N0a2c"><a href="misc.php?mod=ranklist" hidefocus="true" title="Ranklist">排行榜<span>Ranklist</span></a></li>
</ul>
</div>
<div id="scbar" class="cl">
<form id="scbar_form" method="post" autocomplete="off" onsubmit="searchFocus($('scbar_txt'))" action="search.php?searchsubmit=yes" target="_blank">
<input type="hidden" name="mod" id="scbar_mod" value="forum" />
<input type="hidden" name="formhash" value="d2f09c7e" />
<input type="hidden" name="srchtype" value="title" />
<input type="hidden" name="srhfid" value="98" />
<input type="hidden" name="srhlocality" value="forum::forumdisplay" />
<table cellspacing="0" cellpadding="0">
<tr>
<td class="scbar_icon_td"></td>
<td class="scbar_txt_td"><input type="text" name="srchtxt" id="scbar_txt" value="请输入搜索内容" autocomplete="off" /></td>
<td class="scbar_type_td"><a href="javascript:;" id="scbar_type" class="xg1" onclick="showMenu(this.id)" hidefocus="true">帖子</a></td>
<td class="scbar_btn_td"><button type="submit" name="searchsubmit" id="scbar_btn" sc="1" class="pn pnc" value="true"><strong class="xi2">搜索</strong></button></td>
</tr>
</table>
</form>
</div>
</div>
</div>
<div id="wp" class="wp">
<div id="pt" class="bm cl">
<div class="z">
<a href="./" class="nvhm" title="首页">澄舟论坛</a> <em>&raquo;</em><a href="forum.php">论坛</a> <em>&rsaquo;</em> $breadcrumb$
</div>
</div>
)html";

// Closes the div with id wp that kPageTop leaves open; it has no slots, so page_bottom returns it
// as converted.
constexpr const char* kPageBottom = R"html(</div>
<div id="ft" class="wp cl">
<div id="flk" class="y">
<p>
<a href="archiver/">Archiver</a><span class="pipe">|</span><a href="forum.php?mobile=yes">手机版</a><span class="pipe">|</span><a href="forum.php?mod=misc&action=showdarkroom">小黑屋</a><span class="pipe">|</span><strong><a href="./" target="_blank">澄舟论坛</a></strong>
</p>
<p class="xs0">
GMT+8, 2023-6-19 00:12<span id="debuginfo">
, Processed in 0.041237 second(s), 21 queries
.
</span>
</p>
</div>
<div id="frt">
<p>Powered by <strong>Discuz!</strong> <em>X3.4</em></p>
<p class="xs0">&copy; 2001-2023 Comsenz Inc.</p>
</div>
</div>
<div id="scrolltop">
<span hidefocus="true"><a title="返回顶部" onclick="window.scrollTo('0','0')" class="scrolltopa"><b>返回顶部</b></a></span>
<span><a href="forum.php?mod=forumdisplay&fid=98" hidefocus="true" class="returnboard" title="返回版块"><b>返回版块</b></a></span>
</div>
<script type="text/javascript">_attachEvent(window, 'scroll', function () { showTopLink(); });checkBlind();</script>
</body>
</html>
)html";

// Its one $message$ slot gets the escaped message; the script goes back after 3 seconds when there
// is a page to return to.
constexpr const char* kMessage = R"html(<div id="ct" class="wp cl w">
<div class="nfl">
<div class="f_c altw">
<div id="messagetext" class="alert_error">
<p>$message$</p>
<script type="text/javascript">if(history.length > (BROWSER.ie ? 0 : 1)) {var sec = 3; window.setTimeout(function () { history.back(); }, sec * 1000);}</script>
<p class="alert_btnleft"><a href="javascript:history.back()">[ 点击这里返回上一页 ]</a></p>
</div>
</div>
</div>
</div>
)html";

// $title$ appears twice, once in the heading and once in the post body; thread_page fills it last.
constexpr const char* kThread = R"html(<div id="ct" class="wp cl">
<div id="postlist" class="pl bm">
<table cellspacing="0" cellpadding="0">
<tr>
<td class="pls ptn pbn"><div class="hm ptn"><span class="xg1">查看:</span> <span class="xi1">$views$</span><span class="pipe">|</span><span class="xg1">回复:</span> <span class="xi1">$replies$</span></div></td>
<td class="plc ptm pbn vwthd"><h1 class="ts"><a href="forum-98-1.html">[源码分享]</a> <span id="thread_subject">$title$</span></h1></td>
</tr>
</table>
<div id="post_1">
<table id="pid1" class="plhin" summary="pid1" cellspacing="0" cellpadding="0">
<tr>
<td class="pls" rowspan="2"><div class="pi"><div class="authi"><a href="space-uid-$uid$.html" target="_blank" class="xw1">$author$</a></div></div></td>
<td class="plc"><div class="pi"><div class="pti"><div class="authi"><em id="authorposton1">发表于 $posted$</em></div></div></div>
<div class="pct"><div class="pcb"><div class="t_fsz">
<table cellspacing="0" cellpadding="0"><tr><td class="t_f" id="postmessage_1">
$title$<br />
<br />
源码已打包上传到附件，解压密码为论坛网址。<br />
使用中遇到问题请跟帖反馈，觉得有用请顶一下，谢谢支持！<br />
</td></tr></table>
</div></div></div>
</td>
</tr>
</table>
</div>
</div>
</div>
)html";

// page is taken by value, so the static template is never changed. Slots are replaced in the order
// listed, each pass working on the previous pass's result.
Text fill(Text page, std::initializer_list<std::pair<const char*, std::string_view>> slots) {
  for (const auto& [slot, value] : slots) page = replace_in_text(page, slot, Text(value));
  return page;
}

}  // namespace

// base_url is written before "/", so it must carry no trailing slash; title_html and
// breadcrumb_html are inserted as given, so callers escape them first.
Text page_top(const Text& base_url, const Text& title_html, const Text& breadcrumb_html) {
  static const Text kTop = gbk_from_utf8(kPageTop);
  return fill(kTop,
              {{"$base$", base_url}, {"$title$", title_html}, {"$breadcrumb$", breadcrumb_html}});
}

// Returns a copy of the converted static each time.
Text page_bottom() {
  static const Text kBottom = gbk_from_utf8(kPageBottom);
  return kBottom;
}

// The message is escaped here, so callers pass plain GBK text; the notice text serves as both the
// title and the breadcrumb.
Text message_page(const Text& base_url, const Text& message) {
  static const Text kNotice = gbk_from_utf8("提示信息");
  static const Text kMessageBody = gbk_from_utf8(kMessage);
  return join_texts(page_top(base_url, kNotice, kNotice),
                    fill(kMessageBody, {{"$message$", html_escape(message)}}), page_bottom());
}

// The fixed missing-page text shown through message_page.
Text not_found_page(const Text& base_url) {
  static const Text kMissing =
      gbk_from_utf8("抱歉，您访问的页面不存在或已被删除，请返回首页重新浏览。");
  return message_page(base_url, kMissing);
}

Text thread_page(const Text& base_url, const BoardThread& thread) {
  static const Text kThreadBody = gbk_from_utf8(kThread);
  static const Text kBoardLink =
      gbk_from_utf8("<a href=\"forum-98-1.html\">源码分享</a> <em>&rsaquo;</em> ");
  // The escaped title is used for the page title, the breadcrumb and both $title$ slots.
  const Text title = html_escape(thread.title);
  // shown_author decides the name shown, which is then escaped; posted_on is inserted as it
  // stands.
  const Text body = fill(kThreadBody, {{"$views$", std::to_string(thread.views)},
                                       {"$replies$", std::to_string(thread.replies)},
                                       {"$uid$", std::to_string(thread.author_uid)},
                                       {"$author$", html_escape(shown_author(thread))},
                                       {"$posted$", thread.posted_on},
                                       {"$title$", title}});
  // The breadcrumb is the board link followed by the escaped title.
  return join_texts(page_top(base_url, title, join_texts(kBoardLink, title)), body, page_bottom());
}

}  // namespace demo_forum
