#pragma once
// The files of the Images Library folder (photos/ beside the program): the index, each
// entry's frame ("<key>.bp") and thumbnail ("<key>.sp"), both 24-bit Windows bitmaps,
// and the placeholder thumbnail.
#include <string>
#include <string_view>

namespace vexlo {

inline constexpr char kLibraryFolderName[] = "photos";
inline constexpr char kLibraryIndexFile[] = "library.dat";
inline constexpr char kDefaultThumbnailFile[] = "default.bmp";
// The picture the wallpaper commands put on the desktop, in the stand-in Windows folder.
inline constexpr char kWallpaperFile[] = "VexloProWallpaper.bmp";

inline constexpr int kThumbnailWidth = 198;

// Round(198 x height / width), half to even (158 for 720 x 576, 132 for 720 x 480), at
// least 1; 0 when either size is not positive.
int ThumbnailHeight(int frameWidth, int frameHeight);

std::string FrameFileName(const std::string& key);      // key + ".bp"
std::string ThumbnailFileName(const std::string& key);  // key + ".sp"

// Whether a file of the folder belongs to the library as a whole (the index, the
// placeholder) rather than to one entry: such a file is never deleted with an entry.
bool IsLibraryFolderFile(std::string_view name);

// Whether a name is one a new entry's files get: an entry key (eight lower-case hex
// digits) followed by ".bp" or ".sp".
bool IsEntryFileName(std::string_view name);

// Whether a name is one of the temporaries that storing an entry or writing the index
// makes (".library.dat.XXXXXX", ".<key>.bp.XXXXXX", ".<key>.sp.XXXXXX"); one is left
// behind only when the program was killed while writing.
bool IsLibraryTemporary(const std::string& name);

// Whether an index value names a file directly inside the library folder: not empty, not
// ".", and no '/', '\\', ".." or NUL in it. Only such values are opened or deleted; any
// other value counts as a missing file.
bool IsPlainFileName(std::string_view value);

}  // namespace vexlo
