// quorin-art: the content makers' tool for sprite archives, pictures and map files.
#include <cstdio>
#include <cstring>
#include <string>

#include "commands.h"
#include "platform/program_info.h"

namespace {

// The help text is printed to stderr when no command is given and to stdout when help is asked
// for.
constexpr const char* kHelp =
    "usage: quorin-art COMMAND ARGUMENTS...\n"
    "\n"
    "Sprite archives:\n"
    "  list ARCHIVE                      list the records (sprites with their frames and sizes)\n"
    "  extract ARCHIVE KEY FILE          write one record's bytes to FILE\n"
    "  add ARCHIVE KEY FILE              add FILE's bytes as record KEY (replacing a record of that\n"
    "                                    key); the archive is created when missing\n"
    "  sprite ARCHIVE NAME FOLDER [--rate N] [--loop]\n"
    "                                    build sprite NAME and its frame references (ANIMNAME) from\n"
    "                                    the .png frames in FOLDER, in natural name order; all\n"
    "                                    frames share one size and their top-left corner is the\n"
    "                                    drawing origin. --rate sets the animation rate the client\n"
    "                                    reads (default 1), --loop marks every frame as looping.\n"
    "                                    FOLDER/frames.txt, when present, gives each frame's values\n"
    "                                    instead: one line per frame of six 32-bit and three 16-bit\n"
    "                                    integers (offsets; offset, sound, flags)\n"
    "  frames ARCHIVE NAME FOLDER        write sprite NAME's frames as FOLDER/frame000.png ... and\n"
    "                                    their values as FOLDER/frames.txt\n"
    "\n"
    "Pictures:\n"
    "  convert INPUT OUTPUT [--size WxH] convert by extension between .png, .pc1, .pic and .pc2 (a\n"
    "                                    single sprite frame); --size gives a .pc2 input's canvas\n"
    "                                    (default: just large enough for its pixels)\n"
    "\n"
    "Maps:\n"
    "  defragment SOURCE TARGET          rewrite a map file compactly (SOURCE and TARGET may be the\n"
    "                                    same file)\n"
    "\n"
    "Transparency: a PNG pixel with alpha below 128 is transparent, every other pixel is drawn.\n"
    "Pixels are stored as 5-6-5 where 0 means transparent, so an opaque pixel that would become 0\n"
    "(black) is stored as 0x0020, the darkest colour that is still drawn. In PIC pictures black is\n"
    "transparent, as the display draws them.\n"
    "\n"
    "Exit status: 0 done, 1 failed (the message says why; no file is left half-written), 2 usage.\n";

// Pairs a command word with the function that runs it on the remaining arguments.
struct Command {
    const char* name;
    int (*run)(const art_tool::Arguments&);
};

// main searches this table in order and matches the command word exactly, letter case included.
constexpr Command kCommands[] = {
    {"list", &art_tool::ListArchive},   {"extract", &art_tool::ExtractRecord}, {"add", &art_tool::AddRecord},
    {"sprite", &art_tool::BuildSprite}, {"frames", &art_tool::ExtractFrames},  {"convert", &art_tool::Convert},
    {"defragment", &art_tool::Defragment},
};

}  // namespace

// Each command's function returns the exit status directly, so main returns whatever that function
// gives.
int main(int argc, char** argv) {
    // When this call reports that it answered, the program exits with 0 without looking at any
    // command.
    if (platform::AnswerHelpOrVersion(argc, argv, {"quorin-art", nullptr,
                                                   "Makes and inspects the game's sprite archives and pictures."}))
        return 0;
    // With no command word, the help goes to stderr and the exit status marks a usage error.
    if (argc < 2) {
        std::fputs(kHelp, stderr);
        return art_tool::kExitUsage;
    }
    const std::string command = argv[1];
    // These help words are recognised only in the command position; after a command word they are
    // passed to that command as arguments.
    if (command == "--help" || command == "-h" || command == "help") {
        std::fputs(kHelp, stdout);
        return art_tool::kExitDone;
    }
    // argc is at least 2 here, so argv + 2 is a valid start. The command word itself is left out
    // of the arguments.
    const art_tool::Arguments arguments(argv + 2, argv + argc);
    for (const Command& known : kCommands)
        if (command == known.name) return known.run(arguments);
    // An unknown command word exits with the usage status, not the failure status.
    std::fprintf(stderr, "quorin-art: unknown command \"%s\" (quorin-art --help lists the commands)\n", command.c_str());
    return art_tool::kExitUsage;
}
