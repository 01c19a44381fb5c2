#pragma once
// The makers' web pages and mail boxes that the Help menu, the tip window and the about
// box open. Each can be set when building (-DVEXLO_TARNWELL_URL=... and so on).

#ifndef VEXLO_UPDATE_URL
#define VEXLO_UPDATE_URL "https://www.calderwick.example/vexlopro/update.htm"
#endif
#ifndef VEXLO_CALDERWICK_URL
#define VEXLO_CALDERWICK_URL "https://www.calderwick.example/"
#endif
#ifndef VEXLO_TARNWELL_URL
#define VEXLO_TARNWELL_URL "https://www.tarnwell.example/"
#endif
#ifndef VEXLO_SUPPORT_MAIL
#define VEXLO_SUPPORT_MAIL "support@calderwick.example"
#endif
#ifndef VEXLO_SALES_MAIL
#define VEXLO_SALES_MAIL "sales@calderwick.example"
#endif

namespace vexlo {

inline constexpr char kUpdateUrl[] = VEXLO_UPDATE_URL;
inline constexpr char kCalderwickUrl[] = VEXLO_CALDERWICK_URL;
inline constexpr char kTarnwellUrl[] = VEXLO_TARNWELL_URL;
inline constexpr char kSupportMail[] = VEXLO_SUPPORT_MAIL;
inline constexpr char kSalesMail[] = VEXLO_SALES_MAIL;
// New mails with their subjects, blanks kept URL-encoded.
inline constexpr char kSupportMailLink[] = "mailto:" VEXLO_SUPPORT_MAIL "?subject=Vexlo%20Pro%20Support";
inline constexpr char kSalesMailLink[] = "mailto:" VEXLO_SALES_MAIL "?subject=Vexlo%20Pro%20Sales";

}  // namespace vexlo
