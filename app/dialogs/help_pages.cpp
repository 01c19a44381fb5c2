/*
 * Holds the notice's nine links in two groups and builds absolute page paths by prefixing
 * ProgramFolder(). OpenedPages lists the help contents first, then each distinct link page in
 * table order.
 */
#include "app/dialogs/help_pages.h"

#include <algorithm>

#include "app/common/program_folder.h"

namespace vexlo {

// Both CSS entries open the same page, so OpenedPages has 9 entries: the contents page plus the 8
// distinct link pages.
const std::array<FirstTimeLink, 9> kFirstTimeLinks = {{
    {kCssGroupTitle, "for Window 98/ME", "html/howtocss.htm", kCssLinkHint},
    {kCssGroupTitle, "for Window 2000/XP", "html/howtocss.htm", kCssLinkHint},
    {kDvdGuideGroupTitle, "What is DVD", "html/whatisdvd.htm", ""},
    {kDvdGuideGroupTitle, "DVD Specifications", "html/dvdspecs.htm", ""},
    {kDvdGuideGroupTitle, "Distinctive Features of DVD", "html/Distinctiveofdvd.htm", ""},
    {kDvdGuideGroupTitle, "What is Region Code Enhancement", "html/whatisrce.htm", ""},
    {kDvdGuideGroupTitle, "What is CSS encryption of DVD", "html/whatiscss.htm", ""},
    {kDvdGuideGroupTitle, "DVD Driver Authentication", "html/driverauth.htm", ""},
    {kDvdGuideGroupTitle, "How to Rip DVD to Hard Disk", "html/howtorip.htm", ""},
}};

// Plain concatenation; no separator is inserted between the folder and the page.
std::string LocalPagePath(const char* page) { return ProgramFolder() + page; }

std::vector<std::string> OpenedPages() {
  std::vector<std::string> pages{kHelpContentsPage};
  for (const FirstTimeLink& link : kFirstTimeLinks)
    if (std::find(pages.begin(), pages.end(), link.page) == pages.end()) pages.emplace_back(link.page);
  return pages;
}

}  // namespace vexlo
