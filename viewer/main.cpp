// PicBook: the screenshot viewer. "PicBook [file]" opens the window (with the file, if given);
// "PicBook --convert IN OUT" converts a .qsa or .bmp picture to .bmp or .png without a window.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <string>

#include "file_association.h"
#include "picbook_window.h"
#include "picture_files.h"
#include "platform/paths.h"
#include "platform/program_info.h"

namespace {

constexpr char kConvertOption[] = "--convert";
constexpr char kUsage[] =
    "usage: PicBook [picture.qsa|picture.bmp]\n"
    "       PicBook --convert IN.qsa|IN.bmp OUT.bmp|OUT.png\n";

int Convert(int argc, char** argv) {
    if (argc != 4) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string error;
    if (!picbook::ConvertPictureFile(argv[2], argv[3], &error)) {
        std::fprintf(stderr, "PicBook: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (platform::AnswerHelpOrVersion(argc, argv, {"PicBook", kUsage,
                                                   "Shows the game's screenshots (.QSA) and bitmaps, and converts them "
                                                   "to BMP or PNG."}))
        return 0;
    if (argc >= 2 && std::strcmp(argv[1], kConvertOption) == 0) return Convert(argc, argv);

    QApplication application(argc, argv);
    const std::string program = platform::JoinPath(platform::ProgramDirectory(), "PicBook");
    // A desktop that cannot take the association goes without it; the viewer works all the same.
    picbook::RegisterFileAssociation(program, picbook::UserAssociationFolders());

    picbook::PicBookWindow window;
    window.show();
    // A name of one character is what some launchers pass for "no file"; it is not opened.
    if (argc >= 2 && std::strlen(argv[1]) > 1) window.OpenFile(argv[1]);
    return application.exec();
}
