/*
 * Runs console lines that start with one of two prefix characters by matching the rest against a
 * fixed table of command names. The commands toggle debug switches and frame or profiling state,
 * or print frame, profiling and traffic reports. Output for the chat or the map editor goes
 * through the ConsoleOutput hooks, which are filled from outside through ConsoleOutputFor. Each
 * hook is checked for null before use, and chat lines fall back to the status line.
 */
#include "game/console_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "core/client_state.h"
#include "core/config_file.h"
#include "core/debug_switches.h"
#include "core/frame_timing.h"
#include "core/profiling.h"
#include "game/status_lines.h"
#include "language/language.h"
#include "protocol/traffic_counters.h"
#include "protocol/wait_clock.h"

namespace client {
namespace {

// Holds the hooks into the chat and the map editor; they stay empty until filled through
// ConsoleOutputFor.
ConsoleOutput consoleOutput;

void Say(const std::string& text) { ui::ShowStatusLine(text); }

void ChatLine(const std::string& text, int32_t colour) {
    if (consoleOutput.addChatLine != nullptr) consoleOutput.addChatLine(text, colour);
    else ui::ShowStatusLine(text);
}

std::string Format(const char* format, auto... values) {
    char buffer[256];
    // Output longer than 255 characters is cut off, and snprintf always ends the buffer with a
    // terminator.
    std::snprintf(buffer, sizeof buffer, format, values...);
    return buffer;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

void FramesPerSecond() {
    FrameTiming& timing = Frames();
    // With no time counted, the rate reads 1 rather than dividing by zero. For example, 120 frames
    // over 2000 ms give a rate of 60.
    const double rate =
        timing.millisecondsCounted > 0.0 ? timing.framesCounted * 1000.0 / timing.millisecondsCounted : 1.0;
    Say(Format("%s: %f (%d %s)", "Frames Per Second", rate, static_cast<int>(timing.framesCounted), "samples"));
    // Resetting both counters makes the next report cover only the frames since this one.
    timing.framesCounted = 0;
    timing.millisecondsCounted = 0.0;
}

void ZonesOn() {
    DebugSwitches& debug = Debug();
    // An existing zone array is kept, so a second call does not lose its counts.
    if (!debug.zones) debug.zones = std::make_unique<std::array<uint16_t, kZoneSectorCount>>();
}

void ZonesTrack() {
    const DebugSwitches& debug = Debug();
    if (!debug.zones || consoleOutput.inMapEditor == nullptr || !consoleOutput.inMapEditor() ||
        consoleOutput.setEditorSectorFlag == nullptr)
        return;
    for (int32_t sector = 0; sector < kZoneSectors; ++sector)
        if ((*debug.zones)[sector] == 0) consoleOutput.setEditorSectorFlag(sector, 1);
}

void MarkAllSectors() {
    if (consoleOutput.inMapEditor == nullptr || !consoleOutput.inMapEditor() ||
        consoleOutput.setEditorSectorFlag == nullptr)
        return;
    for (int32_t sector = 0; sector < kZoneSectors; ++sector) consoleOutput.setEditorSectorFlag(sector, 1);
}

void ProfileShow() {
    for (const std::string& line : ProfileReport()) ChatLine(line, kProfileChatColour);
    // The report is shown once, because the profiling data is cleared right after it.
    ClearProfiling();
}

void TrafficShow() {
    const protocol::TrafficCounters& traffic = protocol::Traffic();
    const uint32_t now = protocol::WaitNowMs();
    const uint32_t base = Debug().trafficTimeBaseMs;
    // The elapsed time is the distance between now and the base set by the last clear, taken in
    // either direction.
    const double seconds = (now >= base ? now - base : base - now) * 0.001;
    // Right after a clear no time has passed: every rate reads 0 rather than a division by zero.
    const auto rate = [seconds](double amount) { return seconds > 0.0 ? amount / seconds : 0.0; };
    const double total = static_cast<double>(traffic.bytesReceived);
    ChatLine("Per Protocol Breakdown:", kTrafficChatColour);
    ChatLine(Format("TCP: %f, UDP: %f, OUT: %f", rate(static_cast<double>(traffic.streamBytesDelivered)),
                    rate(static_cast<double>(traffic.datagramBytesDelivered)),
                    rate(static_cast<double>(traffic.bytesSent))),
             kTrafficChatColour);
    ChatLine("Per Channel Breakdown:", kTrafficChatColour);
    ChatLine(Format("Time %d, Bytes %d, BPS %d", static_cast<int>(seconds), static_cast<int>(total),
                    static_cast<int>(rate(total))),
             kTrafficChatColour);
    for (int channel = 0; channel <= 254; ++channel) {
        const double bytes = g_client.receivedBytes[channel];
        // Only channels above one twenty-fifth of all received bytes are listed; with 10000 bytes
        // received, a channel needs more than 400.
        if (total > 0.0 && bytes > total / 25.0)
            ChatLine(Format("Channel %d, Bandwidth Percent %f", channel, bytes * 100.0 / total), kTrafficChatColour);
    }
}

void TrafficClear() {
    protocol::ClearTrafficCounters();
    // The base time restarts together with the counters, so the next rates cover the same span.
    Debug().trafficTimeBaseMs = protocol::WaitNowMs();
}

void Tips() {
    int32_t& fastTips = g_client.eyeCandy.fastTips;
    fastTips = fastTips != 0 ? 0 : 1;
    // The new setting is written to the configuration file under Eye Candy.
    WriteConfigNumber("Eye Candy", "FastTips", fastTips);
    Say(fastTips != 0 ? "Fast tooltips are now on." : "Fast tooltips are now off.");
}

void Music() {
    DebugSwitches& debug = Debug();
    debug.musicEnabled = !debug.musicEnabled;
    // Playing MIDI is stopped only when music is switched off; switching music on starts nothing
    // here.
    if (!debug.musicEnabled && g_client.drivers.audio.stopAudioMidi != nullptr) g_client.drivers.audio.stopAudioMidi();
    Say(debug.musicEnabled ? "Music has been enabled." : "Music has been disabled.");
}

void KeyScroll() {
    DebugSwitches& debug = Debug();
    debug.keyScrolling = !debug.keyScrolling;
    Say(debug.keyScrolling ? "Key scrolling on." : "Key scrolling off.");
}

void Unknown() {
    char text[LSL_BUFFER_SIZE] = {};
    lslQueryString(kUnknownCommandText, text);
    Say(text);
}

struct Command {
    const char* name;
    void (*run)();
};

const Command kCommands[] = {
    {"lucky on", [] { Frames().speedMultiplier = kLuckySpeed; }},
    {"lucky off", [] { Frames().speedMultiplier = kNormalSpeed; }},
    {"fps", FramesPerSecond},
    {"zones on", ZonesOn},
    {"zones off", [] { Debug().zones.reset(); }},
    {"zones track", ZonesTrack},
    {"force allow", [] { if (consoleOutput.clearMapRequests != nullptr) consoleOutput.clearMapRequests(); }},
    {"profile enable", [] { EnableProfiling(true); }},
    {"profile disable", [] { EnableProfiling(false); }},
    {"profile show", ProfileShow},
    {"tcpshow", TrafficShow},
    {"tcpclear", TrafficClear},
    {"tomsa!pelloq!vindaramuli!", MarkAllSectors},
    {"hayai", [] { Debug().fastMapTransfer = true; }},
    {"osoi", [] { Debug().fastMapTransfer = false; }},
    {"grid", [] { Debug().gridOverlay = !Debug().gridOverlay; }},
    {"view", [] { Debug().viewMode = !Debug().viewMode; }},
    {"tips", Tips},
    {"music", Music},
    {"keyscroll", KeyScroll},
};

}  // namespace

ConsoleOutput& ConsoleOutputFor() { return consoleOutput; }

void RunCommand(const std::string& command) {
    // Matching ignores case but not spacing: the lower-cased text must equal a table name exactly,
    // and the first match wins.
    const std::string wanted = Lower(command);
    for (const Command& entry : kCommands)
        if (wanted == entry.name) {
            entry.run();
            return;
        }
    Unknown();
}

bool RunConsoleCommand(const std::string& line) {
    // An empty line, or one without either prefix, is not a command and is left to the caller.
    // Otherwise the prefix is dropped before matching.
    if (line.empty() || (line[0] != kConsolePrefix && line[0] != kConsoleAltPrefix)) return false;
    RunCommand(line.substr(1));
    return true;
}

}  // namespace client
