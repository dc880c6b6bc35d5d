// The captions and messages of PicBook, as players know them.
#pragma once

namespace picbook::texts {

// Set as the window's object name, separate from the caption shown in the title bar.
inline constexpr char kWindowName[] = "PicBook9";
inline constexpr char kCaption[] = "Picture Book 3.1";
inline constexpr char kLoadError[] = "An error occured while loading the file.";
inline constexpr char kSaveError[] = "An error occured while saving the file.";
inline constexpr char kErrorTitle[] = "Error";
inline constexpr char kAboutTitle[] = "About Picture Book";
inline constexpr char kAboutText[] = "PicBook - Picture Book 3.1\nViews and converts Quorin screenshots.";

// Qt name filters are separated by ";;" and the first one is selected by default. It covers both
// endings LoadPictureFile accepts.
inline constexpr char kOpenFilters[] =
    "All supported picture files (*.bmp *.qsa);;Windows True Colour Bitmap (*.bmp);;Quorin Picture Book (*.qsa)";
// The dialog appends this when a chosen name has no extension. That matters because loading and
// saving go by the name's ending.
inline constexpr char kOpenDefaultSuffix[] = "qsa";
inline constexpr char kSaveFilters[] = "Windows True Colour Bitmap (*.bmp)";
inline constexpr char kSaveDefaultSuffix[] = "bmp";

}  // namespace picbook::texts
