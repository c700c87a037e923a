#pragma once

#include <cstdint>

namespace window {

// The numbers by which the program addresses the main window's controls, their properties and
// its popup menu, named by the role each plays; the control table keeps the designer's names.
enum class Control : int32_t {
  kSearchGroup = 369172217,
  kSearchKeywordBox = 369172232,
  kSearchButton = 369172231,
  kSearchNextButton = 369172230,
  kSearchPreviousButton = 369172229,
  kSearchPageBox = 369172228,
  kSearchSlashLabel = 369172227,
  kSearchTotalLabel = 369172226,
  kSearchPageUnitLabel = 369172225,
  kListingGroup = 369172206,
  kListingPreviousButton = 369172210,
  kListingNextButton = 369172211,
  kListingJumpButton = 369172212,
  kListingPageBox = 369172213,
  kListingSlashLabel = 369172214,
  kListingTotalLabel = 369172215,
  kListingPageUnitLabel = 369172216,
  kListCaption = 369172218,
  kThreadList = 369172140,
  kStatusNote = 369172157,
  kProgressBar = 369172151,
};

enum class Property : int32_t {
  kText = 8,          // the text of an edit box, the caption of a label, button or group box
  kPosition = 13,     // the progress bar's position, 0 to 100
  kSelectedRow = 35,  // the list view's selected row counted from 0, -1 when none
};

enum class Menu : int32_t { kRowMenu = 637607627 };

enum class MenuItem : int32_t {
  kOpenUrl = 637607628,
  kCopyUrl = 637607629,
  kCopyTitleAndUrl = 637607630,
};

}  // namespace window
