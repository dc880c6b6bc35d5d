// The party's pictures in group 0: the join-party window with its name field, and the party window
// collapsed to a bar and expanded with its member list and option box. Every button and pane lies
// where the client puts its control (client/windows/party/party.h).
#include <string>

#include "canvas.h"
#include "datakit.h"
#include "interface_style.h"

namespace {

using datakit::Canvas;
using namespace datakit::style;

constexpr int kInterfaceGroup = 0;
constexpr int kPartyWidth = 182, kCollapsedHeight = 29, kExpandedHeight = 144;

void Caption(Canvas& c, int x, int y, const std::string& text) { c.Text(x, y, text, 1, kGoldLight, kOutline); }

Canvas Body(int width, int height) {
    Canvas c(width, height);
    Planks(c, 0, height);
    c.Frame(0, 0, width, height, kOutline);
    c.Bevel(1, 1, width - 2, height - 2, kBronzeLight, kBronzeDark);
    return c;
}

// 202 x 68: the school seal the magic page's button shows from this picture's corner, the title, the
// name field and its caption, close at the left and OK at the right.
Canvas JoinParty() {
    Canvas c = Body(421 - 219, 194 - 126);
    SchoolSeal(c, kJoinPartySchool, 0, 0);
    Caption(c, 38, 7, "JOIN A PARTY");
    Caption(c, 38, 29, "LEADER");
    Pane(c, 85, 194, 23, 41);
    ButtonFace(c, 7, 52, 44, 61, "CLOSE");
    ButtonFace(c, 153, 195, 44, 61, "OK");
    return c;
}

// The bar: the title where the client's (empty) label lies, and the size button that expands it.
Canvas Collapsed() {
    Canvas c = Body(kPartyWidth, kCollapsedHeight);
    Caption(c, 12, 11, "PARTY");
    ButtonFace(c, 157, 175, 5, 23, "+");
    return c;
}

// Expanded: the member list's pane, the option's caption beside its tick box, the title and the
// size button that collapses it at the bottom.
Canvas Expanded() {
    Canvas c = Body(kPartyWidth, kExpandedHeight);
    Caption(c, 12, 11, "MEMBERS");
    Caption(c, 110, 11, "SHARE");
    Pane(c, 158, 174, 5, 24);
    Pane(c, 9, 173, 25, 117);
    Caption(c, 12, 126, "PARTY");
    ButtonFace(c, 157, 175, 120, 138, "-");
    return c;
}

bool WritePartyArt(const datakit::DemoPaths& paths, std::string* error) {
    struct Entry {
        int number;
        const char* what;
        Canvas canvas;
    };
    const Entry entries[] = {
        {kJoinPartyPicture, "join-party window", JoinParty()},
        {192, "party window, collapsed", Collapsed()},
        {193, "party window, expanded", Expanded()},
    };
    for (const Entry& entry : entries)
        if (!datakit::SavePicture(paths.installation, kInterfaceGroup, entry.number, entry.canvas, entry.what, error))
            return false;
    return true;
}

}  // namespace

QUORIN_DEMO_WRITER(party_art, 24, &WritePartyArt);
