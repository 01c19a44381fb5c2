#pragma once
// The local pages the program opens: the help contents and the links of the first-run
// notice. Paths are relative to the program's folder.
#include <array>
#include <string>
#include <vector>

namespace vexlo {

inline constexpr char kHelpContentsPage[] = "help/vexlopro.htm";

inline constexpr char kFirstTimeIntro[] =
    "It's the first startup of Vexlo Pro on your computer, we strongly recommend that you read "
    "these tips and tricks listed here:";
inline constexpr char kCssGroupTitle[] = "How to Capture Images from Encrypted DVD with CSS";
inline constexpr char kDvdGuideGroupTitle[] = "Quick DVD Guide";
inline constexpr char kCssLinkHint[] = "How to capture images from a CSS-encrypted DVD with Vexlo Pro";

struct FirstTimeLink {
  const char* group;    // the group box title
  const char* caption;  // the link label
  const char* page;     // relative to the program's folder
  const char* hint;     // empty for none
};

// The notice's links, group by group, in their order on the window.
extern const std::array<FirstTimeLink, 9> kFirstTimeLinks;

// ProgramFolder() followed by the relative page path.
std::string LocalPagePath(const char* page);

// Every local page the program opens (help contents first), each once.
std::vector<std::string> OpenedPages();

}  // namespace vexlo
