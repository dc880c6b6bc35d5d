// quorin-framereplay: plays a frame log (written by Q_FrameRec) back through a display driver and
// writes the screenshots it holds, and compares two folders of screenshots pixel for pixel.
//
//   quorin-framereplay replay LOG DRIVER GAME-DIR OUT-DIR
//       Starts DRIVER headless in OUT-DIR, a new folder that shows GAME-DIR's files through
//       symbolic links (so the driver reads the same pictures, sprites and fonts) but has its own
//       quorin.ini and SShots, replays LOG and leaves OUT-DIR/SShots/Quorin<n>.png under the numbers
//       the recorded run used.
//   quorin-framereplay compare DIR-A DIR-B [--subset]
//       Compares every Quorin<n>.png of DIR-A with the same name in DIR-B; without --subset the two
//       folders must also hold the same names. Prints each difference with its count of differing
//       pixels; exits 1 on any difference.
//   quorin-framereplay summary LOG
//       Lists the log's records by kind, with their count and size.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "drivers/display_driver.h"
#include "drivers/export_binding.h"
#include "formats/png.h"
#include "formats/whole_file.h"
#include "frame_log.h"
#include "image_wait.h"
#include "platform/library.h"
#include "platform/profile.h"

namespace fs = std::filesystem;
using framerec::RecordReader;
using framerec::Tag;

namespace {

// Replays a recorded frame log through a display driver library, and checks or lists what such
// logs and their screenshots hold; main picks one of three commands and each returns 0,
// kExitDifferent (1) or kExitError (2). For replay, Replay checks the log, builds OUT-DIR and
// enters it, then Driver loads the library and binds every export. RecordWalker then cuts the log
// into records, and Replayer::Play decodes each one in recorded field order and calls the matching
// driver function. Replayer and the driver share OUT-DIR/quorin.ini, which Play rewrites before
// start and screenshot calls, and an ImageWaiter that is reset on every start and unload. Compare
// pairs Quorin<n>.png files by number and counts differing RGBA pixels, while Summary walks the
// same record stream without decoding payloads.
constexpr int kExitDifferent = 1;
// Returned for bad arguments, unreadable input and driver failures, through Error and Usage.
constexpr int kExitError = 2;

// Prints the prefixed message to stderr and returns kExitError, so callers can write `return
// Error(...)` in one step.
int Error(const std::string& message) {
    std::fprintf(stderr, "quorin-framereplay: %s\n", message.c_str());
    return kExitError;
}

// Owns the loaded library and one function pointer for each driver export the replay can call.
// Copying is deleted because the destructor frees the library, and a copy would free it twice. The
// pointers are unusable once the Driver is gone.
struct Driver {
    platform::Library* library = nullptr;
    drivers::InitGraphicsEngineFn init = nullptr;
    drivers::UnloadGraphicsEngineFn unload = nullptr;
    drivers::UpdateViewportFn updateViewport = nullptr;
    drivers::ClearViewportFn clearViewport = nullptr;
    drivers::PushClipRegionFn pushClip = nullptr;
    drivers::PopClipRegionFn popClip = nullptr;
    drivers::EliminateFn eliminate = nullptr;
    drivers::SelectDecayRateFn selectDecayRate = nullptr;
    drivers::DrawPC2Fn drawPC2 = nullptr;
    drivers::EnsureFn ensure = nullptr;
    drivers::ScreenshotFn screenshot = nullptr;
    drivers::BlitFn blit = nullptr;
    drivers::StretchBlitFn stretchBlit = nullptr;
    drivers::FilledBoxFn filledBox = nullptr;
    drivers::BlitSuper3DFn blitSuper3D = nullptr;
    drivers::FeCreateFontFn createFont = nullptr;
    drivers::FeKillFontFn killFont = nullptr;
    drivers::FeDrawTextFn drawText = nullptr;
    drivers::TextBatchFn textBatch = nullptr;
    drivers::TextBlitterFn textBlitter = nullptr;
    drivers::TextBlitterUFn textBlitterU = nullptr;
    drivers::LbEnableFn lbEnable = nullptr;
    drivers::LbDisableFn lbDisable = nullptr;
    drivers::LbAssignColorsFn lbAssign = nullptr;
    drivers::LbSetTODFn lbSetTOD = nullptr;
    drivers::LbAdditiveFn lbAdditive = nullptr;
    drivers::LbProcessFn lbProcess = nullptr;
    drivers::LbParticleFn lbParticle = nullptr;
    // Comma-separated export names that failed to bind, built up by Bind and reported by Load.
    std::string missing;

    Driver() = default;
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    ~Driver() { platform::FreeLibrary(library); }

    // Looks up one export and stores it in `slot`. On a miss it appends the export's name, with ",
    // " before every name but the first, so two misses read "A, B".
    template <typename Function>
    void Bind(Function& slot, drivers::DriverExport<Function> entry) {
        slot = drivers::BindExport(library, entry);
        if (slot == nullptr) missing += std::string(missing.empty() ? "" : ", ") + entry.name;
    }

    // Binding carries on past the first missing export, so a library that lacks several names
    // reports all of them in one message.
    bool Load(const std::string& path, std::string* error) {
        library = platform::LoadLibrary(path);
        if (library == nullptr) {
            *error = "cannot load the display driver " + path + ": " + platform::LibraryError();
            return false;
        }
        using namespace drivers;
        Bind(init, kInitGraphicsEngine);
        Bind(unload, kUnloadGraphicsEngine);
        Bind(updateViewport, kUpdateViewport);
        Bind(clearViewport, kClearViewport);
        Bind(pushClip, kPushClipRegion);
        Bind(popClip, kPopClipRegion);
        Bind(eliminate, kEliminate);
        Bind(selectDecayRate, kSelectDecayRate);
        Bind(drawPC2, kDrawPC2);
        Bind(ensure, kEnsure);
        Bind(screenshot, kScreenshot);
        Bind(blit, kBlit);
        Bind(stretchBlit, kStretchBlit);
        Bind(filledBox, kFilledBox);
        Bind(blitSuper3D, kBlitSuper3D);
        Bind(createFont, kFeCreateFont);
        Bind(killFont, kFeKillFont);
        Bind(drawText, kFeDrawText);
        Bind(textBatch, kTextBatch);
        Bind(textBlitter, kTextBlitter);
        Bind(textBlitterU, kTextBlitterU);
        Bind(lbEnable, kLbEnable);
        Bind(lbDisable, kLbDisable);
        Bind(lbAssign, kLbAssignColors);
        Bind(lbSetTOD, kLbSetTOD);
        Bind(lbAdditive, kLbAdditive);
        Bind(lbProcess, kLbProcess);
        Bind(lbParticle, kLbParticle);
        // Checked only after every Bind, so a partly bound Driver is never used: Replay stops on a
        // false return.
        if (!missing.empty()) {
            *error = path + " is not a display driver: it lacks " + missing;
            return false;
        }
        return true;
    }
};

// OUT-DIR: GAME-DIR's entries as links, with its own settings file and screenshot folder.
bool PrepareFolder(const fs::path& game, const fs::path& out, std::string* error) {
    std::error_code ec;
    // An unreadable game path counts as missing, because the error_code overload reports false
    // instead of throwing.
    if (!fs::is_directory(game, ec)) {
        *error = "the game folder " + game.string() + " does not exist";
        return false;
    }
    // Refusing an existing folder keeps screenshots and settings from an earlier replay from
    // mixing with this one, and stops the replay from writing into GAME-DIR itself.
    if (fs::exists(out, ec)) {
        *error = "the output folder " + out.string() + " exists already; give a new one";
        return false;
    }
    // Also creates OUT-DIR and any missing parents, since SShots is inside it.
    fs::create_directories(out / "SShots", ec);
    if (ec) {
        *error = "cannot make " + (out / "SShots").string() + ": " + ec.message();
        return false;
    }
    // Link targets are absolute so they still resolve from inside OUT-DIR, whatever relative
    // GAME-DIR was given.
    const fs::path absoluteGame = fs::absolute(game);
    for (const fs::directory_entry& entry : fs::directory_iterator(absoluteGame, ec)) {
        const std::string name = entry.path().filename().string();
        std::string lower = name;
        // Lower-cased so that Quorin.ini or SSHOTS are also left out; those two entries are the
        // ones OUT-DIR gets as its own.
        std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
        if (lower == "quorin.ini" || lower == "sshots") continue;
        // Only top-level entries are linked; a subfolder is linked whole, so its contents are
        // GAME-DIR's own.
        fs::create_symlink(entry.path(), out / name, ec);
        if (ec) {
            *error = "cannot link " + (out / name).string() + ": " + ec.message();
            return false;
        }
    }
    return true;
}

// Builds a string for warning text; every byte is kept, including embedded zero bytes.
std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Turns decoded records into driver calls. It holds a reference to the driver, the path of
// OUT-DIR's settings file and the image waiter. Replay reads the public counters and warnings once
// the log is done.
class Replayer {
public:
    Replayer(Driver& driver, std::string settingsPath) : d_(driver), settings_(std::move(settingsPath)) {
        // The waiter gets the driver's ensure export before any record plays, so every Wait below
        // can go through the driver.
        waiter_.Bind(driver.ensure);
    }

    // Counts of screenshot, frame-end and gap records played, printed by Replay.
    int shots = 0, frames = 0, gaps = 0;
    // Font slot mismatches; if any are present, Replay exits with kExitDifferent even though every
    // record played.
    std::vector<std::string> warnings;

    // Plays one record; false with `error` for a damaged record.
    bool Play(Tag tag, RecordReader in, std::string* error) {
        // Each case reads all of its fields first and breaks without calling the driver if the
        // reader failed. The check after the switch then reports the record as damaged, so a short
        // record never reaches the driver.
        switch (tag) {
            case Tag::kSettings: {
                // The recorded settings replace OUT-DIR/quorin.ini byte for byte; a later settings
                // record replaces an earlier one.
                const std::vector<uint8_t> text = in.Blob();
                if (in.failed()) break;
                if (!formats::ReplaceFile(settings_, std::string_view(reinterpret_cast<const char*>(text.data()), text.size()))) {
                    *error = "cannot write " + settings_;
                    return false;
                }
                // The screenshots are kept as PNG copies, whatever the recorded run chose.
                platform::ProfileWriteInt("Display", "ScreenShotPNG", 1, settings_);
                break;
            }
            case Tag::kInit: {
                // Passed by address, so the driver may change them; the error message shows the
                // values after the call.
                int32_t mode = in.I32(), width = in.I32(), height = in.I32();
                const int32_t systemMemory = in.I32();
                if (in.failed()) break;
                // Cleared before the engine starts because anything the waiter tracked belonged to
                // the previous engine.
                waiter_.ForgetAll();
                if (drivers::IsGraphicsStartFailure(d_.init(&mode, &width, &height, systemMemory, "Quorin"))) {
                    *error = "the display driver did not start (" + std::to_string(width) + " x " +
                             std::to_string(height) + ")";
                    return false;
                }
                break;
            }
            case Tag::kUnload:
                // Forgotten after the unload for the same reason as at start.
                d_.unload();
                waiter_.ForgetAll();
                break;
            case Tag::kCreateFont: {
                const std::vector<uint8_t> face = in.Blob();
                // The flag keeps a recorded null face apart from an empty one; the driver gets
                // nullptr only when the run passed null.
                const bool present = in.I32() != 0;
                const int32_t points = in.I32(), bold = in.I32(), italic = in.I32(), slot = in.I32();
                if (in.failed()) break;
                const int32_t got =
                    d_.createFont(present ? reinterpret_cast<const char*>(face.data()) : nullptr, points, bold, italic);
                // The replay goes on after a mismatch, but kill records still pass the recorded
                // slot number.
                if (got != slot) {
                    warnings.push_back("font \"" + Text(face) + "\" got slot " + std::to_string(got) +
                                       ", recorded " + std::to_string(slot));
                }
                break;
            }
            case Tag::kKillFont: {
                const int32_t slot = in.I32();
                if (!in.failed()) d_.killFont(slot);
                break;
            }
            case Tag::kLbEnable: {
                const int32_t w = in.I32(), h = in.I32();
                if (!in.failed()) d_.lbEnable(w, h);
                break;
            }
            case Tag::kLbDisable: d_.lbDisable(); break;
            case Tag::kDecayRate: {
                const int32_t rate = in.I32();
                if (!in.failed()) d_.selectDecayRate(rate);
                break;
            }
            case Tag::kBlit: {
                // Ten values in recorded order. Wait gets v[6] and v[7] before the blit, so the
                // draw happens only after the waiter returns for that pair.
                int32_t v[10];
                for (int32_t& value : v) value = in.I32();
                if (in.failed()) break;
                waiter_.Wait(v[6], v[7]);
                d_.blit(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9]);
                break;
            }
            case Tag::kStretchBlit: {
                // Eleven values; here the waited-on pair is v[8] and v[9].
                int32_t v[11];
                for (int32_t& value : v) value = in.I32();
                if (in.failed()) break;
                waiter_.Wait(v[8], v[9]);
                d_.stretchBlit(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
                break;
            }
            case Tag::kFilledBox: {
                const int32_t x = in.I32(), y = in.I32(), w = in.I32(), h = in.I32();
                const uint32_t colour = in.U32();
                // Filled boxes are drawn without waiting.
                if (!in.failed()) d_.filledBox(x, y, w, h, colour);
                break;
            }
            case Tag::kBlitSuper3D: {
                // Eleven values; the pair passed to Wait is v[7] and v[8].
                int32_t v[11];
                for (int32_t& value : v) value = in.I32();
                if (in.failed()) break;
                waiter_.Wait(v[7], v[8]);
                d_.blitSuper3D(v[0], v[1], v[2], v[3], v[4], v[5], v[6], v[7], v[8], v[9], v[10]);
                break;
            }
            case Tag::kDrawPC2: {
                // Every field is read even when the type does not use it, so the end-of-record
                // check after the switch still matches the layout.
                const int32_t x = in.I32(), y = in.I32(), first = in.I32(), second = in.I32();
                const std::vector<uint8_t> name = in.Blob();
                const bool namePresent = in.I32() != 0;
                const int32_t frame = in.I32(), type = in.I32();
                const bool matrixPresent = in.I32() != 0;
                const int64_t parameter = in.I64();
                const std::vector<uint8_t> matrixBytes = in.Blob();
                const int32_t sink = in.I32();
                if (in.failed()) break;
                drivers::ColourMatrix matrix{};
                // Other types pass the recorded 64-bit parameter, converted to intptr_t.
                intptr_t argument = static_cast<intptr_t>(parameter);
                // A matrix sprite's recorded parameter was an address in the recorded process, so
                // the matrix is rebuilt from its bytes and passed through SpriteParameter. A
                // missing matrix passes 0. The local matrix only lives until drawPC2 returns.
                if (type == drivers::kSpriteMatrix) {
                    argument = 0;
                    if (matrixPresent) {
                        // A matrix blob of the wrong size skips this draw; the record still counts
                        // as fully read.
                        if (matrixBytes.size() != sizeof matrix) break;
                        std::memcpy(&matrix, matrixBytes.data(), sizeof matrix);
                        argument = drivers::SpriteParameter(&matrix);
                    }
                }
                d_.drawPC2(x, y, first, second, namePresent ? reinterpret_cast<const char*>(name.data()) : nullptr,
                           frame, type, argument, sink);
                break;
            }
            case Tag::kDrawText: {
                const std::vector<uint8_t> text = in.Blob();
                const bool present = in.I32() != 0;
                int32_t v[9];
                for (int32_t& value : v) value = in.I32();
                if (in.failed()) break;
                d_.drawText(present ? reinterpret_cast<const char*>(text.data()) : nullptr, v[0], v[1], v[2], v[3],
                            v[4], v[5], v[6], v[7], v[8]);
                break;
            }
            case Tag::kTextBatch: {
                int32_t v[6];
                for (int32_t& value : v) value = in.I32();
                if (!in.failed()) d_.textBatch(v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
            }
            case Tag::kTextBlitter:
            case Tag::kTextBlitterU: {
                const std::vector<uint8_t> text = in.Blob();
                const bool present = in.I32() != 0;
                // `pointers` is a bit mask: bit i set means the driver got an address for rect[i].
                // For example, 5 (bits 0 and 2) passes &rect[0], null, &rect[2], null. Anything
                // the driver writes back into rect is dropped.
                const int32_t length = in.I32(), pointers = in.I32();
                int32_t rect[4];
                for (int32_t& value : rect) value = in.I32();
                const int32_t vertical = in.I32(), horizontal = in.I32();
                const uint32_t colour = in.U32();
                const int32_t wrap = in.I32(), measure = in.I32();
                if (in.failed()) break;
                int32_t* p[4];
                for (int i = 0; i < 4; ++i) p[i] = (pointers & (1 << i)) != 0 ? &rect[i] : nullptr;
                if (tag == Tag::kTextBlitter) {
                    d_.textBlitter(present ? reinterpret_cast<const char*>(text.data()) : nullptr, length, p[0], p[1],
                                   p[2], p[3], vertical, horizontal, colour, wrap, measure);
                } else {
                    // The units are copied out, so they are aligned for the driver.
                    std::u16string units(text.size() / 2, u'\0');
                    // The byte count is halved, so an odd final byte is dropped; c_str supplies a
                    // terminating zero unit after the copied ones.
                    std::memcpy(units.data(), text.data(), units.size() * 2);
                    d_.textBlitterU(present ? units.c_str() : nullptr, length, p[0], p[1], p[2], p[3], vertical,
                                    horizontal, colour, wrap, measure);
                }
                break;
            }
            case Tag::kClearViewport: d_.clearViewport(); break;
            case Tag::kPushClip: {
                const int32_t w = in.I32(), h = in.I32();
                if (!in.failed()) d_.pushClip(w, h);
                break;
            }
            case Tag::kPopClip: d_.popClip(); break;
            case Tag::kZoom: {
                const int32_t bits = in.I32();
                // Zoom records are replayed as an eliminate call on the zoom group with the
                // recorded bits.
                if (!in.failed()) d_.eliminate(drivers::kZoomGroup, bits);
                break;
            }
            case Tag::kLbAssignColors: {
                const bool present = in.I32() != 0;
                // Colours always returns at least one word, so data() is never null even for an
                // empty blob; nullptr is passed only when the run passed null.
                const std::vector<uint32_t> colours = Colours(in.Blob());
                if (!in.failed()) d_.lbAssign(present ? colours.data() : nullptr);
                break;
            }
            case Tag::kLbSetTOD: {
                const int32_t a = in.I32(), r = in.I32(), g = in.I32(), b = in.I32();
                if (!in.failed()) d_.lbSetTOD(a, r, g, b);
                break;
            }
            case Tag::kLbAdditive: {
                const int32_t layer = in.I32();
                const bool present = in.I32() != 0;
                const std::vector<uint32_t> colours = Colours(in.Blob());
                int32_t v[6];
                for (int32_t& value : v) value = in.I32();
                // One layer number, an optional colour table, then six values, in recorded order.
                if (!in.failed()) d_.lbAdditive(layer, present ? colours.data() : nullptr, v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
            }
            case Tag::kLbProcess: {
                int32_t v[6];
                for (int32_t& value : v) value = in.I32();
                if (!in.failed()) d_.lbProcess(v[0], v[1], v[2], v[3], v[4], v[5]);
                break;
            }
            case Tag::kLbParticle: {
                const float x = in.F32(), y = in.F32();
                const uint32_t colour = in.U32();
                const float halfSize = in.F32();
                const int32_t texture = in.I32(), a = in.I32(), b = in.I32(), c = in.I32();
                if (in.failed()) break;
                // Only texture numbers in range wait, on the entry offset by
                // kParticleTextureFirst: texture 2 waits on kParticleTextureFirst + 2. Other
                // numbers are drawn without waiting.
                if (texture >= 0 && texture < drivers::kParticleTextureCount) {
                    waiter_.Wait(framerec::kParticleTextureGroup, framerec::kParticleTextureFirst + texture);
                }
                d_.lbParticle(x, y, colour, halfSize, texture, a, b, c);
                break;
            }
            case Tag::kFrameEnd:
                // Presents the frame the records before it drew, and counts it.
                d_.updateViewport();
                ++frames;
                break;
            case Tag::kScreenshot: {
                const int32_t number = in.I32();
                if (in.failed()) break;
                // The driver takes the number after the stored one.
                platform::ProfileWriteInt("Display", "ScreenShot", number - 1, settings_);
                d_.screenshot();
                ++shots;
                break;
            }
            // Only counted; the frames left out of the log are not drawn.
            case Tag::kGap: ++gaps; break;
            // An unknown tag stops the replay, since its payload layout cannot be read.
            default: *error = "unknown record " + std::to_string(static_cast<unsigned>(tag)); return false;
        }
        // Catches both short fields and leftover bytes. With leftover bytes, the driver call for
        // this record has already been made.
        if (in.failed() || !in.AtEnd()) {
            *error = "damaged record " + std::to_string(static_cast<unsigned>(tag));
            return false;
        }
        return true;
    }

private:
    // Packs blob bytes into 32-bit words with one extra zero word at the end. For example, 10
    // bytes give 10/4+1 = 3 words: 8 bytes are copied into the first two, the last 2 bytes are
    // dropped and the third word stays 0.
    static std::vector<uint32_t> Colours(const std::vector<uint8_t>& bytes) {
        std::vector<uint32_t> colours(bytes.size() / 4 + 1, 0);
        std::memcpy(colours.data(), bytes.data(), bytes.size() / 4 * 4);
        return colours;
    }

    // A reference: the Driver must outlive the Replayer.
    Driver& d_;
    // Absolute path of OUT-DIR/quorin.ini, written by settings and screenshot records.
    std::string settings_;
    // Told to forget on start and unload; waits before image draws.
    framerec::ImageWaiter waiter_;
};

// The order matters. The log is checked before OUT-DIR is made, so a bad log leaves no folder, and
// the driver path is made absolute before the working folder changes. The environment is set
// before the library loads.
int Replay(const std::string& logPath, const std::string& driverPath, const fs::path& game, const fs::path& out) {
    const auto log = formats::ReadWholeFile(logPath);
    if (!log) return Error("cannot read the frame log " + logPath);
    const std::vector<uint8_t>& bytes = *log;
    // The file must open with the magic; later magic lines are skipped inside the loop.
    if (bytes.size() < framerec::kLogMagicSize || std::memcmp(bytes.data(), framerec::kLogMagic, framerec::kLogMagicSize) != 0) {
        return Error(logPath + " is not a frame log");
    }
    std::string error;
    // Relative names are taken from where the program was started, before it enters OUT-DIR.
    const std::string absoluteDriver = fs::absolute(driverPath).string();
    if (!PrepareFolder(game, out, &error)) return Error(error);
    const fs::path absoluteOut = fs::absolute(out);
    std::error_code ec;
    // Changes the process's working folder, so relative paths the driver opens resolve inside
    // OUT-DIR, where GAME-DIR's files appear through the links.
    fs::current_path(absoluteOut, ec);
    if (ec) return Error("cannot enter " + absoluteOut.string() + ": " + ec.message());
    // No screen is needed, and none is opened.
    setenv("QUORIN_HEADLESS", "1", 0);
    Driver driver;
    if (!driver.Load(absoluteDriver, &error)) return Error(error);
    // Settings and screenshot numbers go to OUT-DIR's own settings file, never to GAME-DIR's.
    Replayer replayer(driver, (absoluteOut / "quorin.ini").string());
    size_t offset = 0;
    // A log may hold several program runs back to back; each run's magic is skipped, and
    // everything else must be a whole record.
    while (offset < bytes.size()) {
        // Each recorded program run starts with the magic line.
        if (bytes.size() - offset >= framerec::kLogMagicSize &&
            std::memcmp(bytes.data() + offset, framerec::kLogMagic, framerec::kLogMagicSize) == 0) {
            offset += framerec::kLogMagicSize;
            continue;
        }
        framerec::RecordWalker walker(bytes.data() + offset, bytes.size() - offset);
        // Next fails when the bytes left cannot hold a complete record.
        if (!walker.Next()) return Error("the frame log is cut off at byte " + std::to_string(offset));
        if (!replayer.Play(walker.tag(), walker.Payload(), &error)) {
            return Error(error + " at byte " + std::to_string(offset));
        }
        // RecordEnd is measured from the walker's start, which is `offset`.
        offset += walker.RecordEnd();
    }
    for (const std::string& warning : replayer.warnings) std::fprintf(stderr, "quorin-framereplay: %s\n", warning.c_str());
    std::printf("replayed %d screenshots (%d frames, %d gaps) into %s\n", replayer.shots, replayer.frames,
                replayer.gaps, (absoluteOut / "SShots").string().c_str());
    // Font slot warnings alone turn a complete replay into exit 1.
    return replayer.warnings.empty() ? 0 : kExitDifferent;
}

// Quorin<n>.png files of a folder by number.
std::map<int, fs::path> Shots(const fs::path& folder) {
    std::map<int, fs::path> shots;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        int number = 0;
        // %7s reads at most seven characters plus the terminator, which fits in tail. Only an
        // exact "png" or "PNG" passes, so Quorin3.Png and Quorin3.png.bak are skipped.
        // Quorin07.png and Quorin7.png both map to 7, and whichever the iteration reaches last
        // wins.
        char tail[8] = {};
        if (std::sscanf(name.c_str(), "Quorin%d.%7s", &number, tail) == 2 &&
            (std::strcmp(tail, "png") == 0 || std::strcmp(tail, "PNG") == 0)) {
            shots[number] = entry.path();
        }
    }
    return shots;
}

// DIR-A drives the loop, so a shot in A that is missing from B always counts, even with --subset;
// --subset only ignores B's extras. An unreadable PNG aborts the whole comparison with kExitError.
int Compare(const fs::path& a, const fs::path& b, bool subset) {
    std::error_code ec;
    if (!fs::is_directory(a, ec)) return Error(a.string() + " is not a folder");
    if (!fs::is_directory(b, ec)) return Error(b.string() + " is not a folder");
    const std::map<int, fs::path> left = Shots(a), right = Shots(b);
    // An empty DIR-B is not an error: every shot in A is then reported missing.
    if (left.empty()) return Error(a.string() + " holds no screenshots");
    int different = 0;
    for (const auto& [number, path] : left) {
        const std::string name = path.filename().string();
        const auto other = right.find(number);
        if (other == right.end()) {
            std::printf("  %s: missing from %s\n", name.c_str(), b.string().c_str());
            ++different;
            continue;
        }
        formats::RgbaImage one, two;
        std::string error;
        if (!formats::ReadPng(path.string(), &one, &error)) return Error(path.string() + ": " + error);
        if (!formats::ReadPng(other->second.string(), &two, &error)) return Error(other->second.string() + ": " + error);
        // A size mismatch counts as one difference, and no pixels are compared.
        if (one.width != two.width || one.height != two.height) {
            std::printf("  %s: %u x %u against %u x %u\n", name.c_str(), one.width, one.height, two.width, two.height);
            ++different;
            continue;
        }
        size_t pixels = 0;
        // Four bytes per pixel are compared, so a pixel that differs only in alpha still counts.
        for (size_t i = 0; i < one.rgba.size(); i += 4) {
            if (std::memcmp(&one.rgba[i], &two.rgba[i], 4) != 0) ++pixels;
        }
        if (pixels != 0) {
            std::printf("  %s: %zu of %zu pixels differ\n", name.c_str(), pixels, one.rgba.size() / 4);
            ++different;
        }
    }
    if (!subset) {
        for (const auto& [number, path] : right) {
            if (left.count(number) == 0) {
                std::printf("  %s: missing from %s\n", path.filename().string().c_str(), a.string().c_str());
                ++different;
            }
        }
    }
    if (different == 0) {
        // The count is of A's shots only; B's extras appear only among the differences.
        std::printf("%zu screenshots, all identical\n", left.size());
        return 0;
    }
    std::printf("%zu screenshots, %d differ\n", left.size(), different);
    return kExitDifferent;
}

// Labels for Summary. A value that matches no enumerator falls out of the switch to "unknown".
const char* TagName(Tag tag) {
    switch (tag) {
        case Tag::kSettings: return "settings";
        case Tag::kInit: return "start";
        case Tag::kUnload: return "unload";
        case Tag::kCreateFont: return "create font";
        case Tag::kKillFont: return "kill font";
        case Tag::kLbEnable: return "light grid on";
        case Tag::kLbDisable: return "light grid off";
        case Tag::kDecayRate: return "decay rate";
        case Tag::kBlit: return "blit";
        case Tag::kStretchBlit: return "stretch blit";
        case Tag::kFilledBox: return "filled box";
        case Tag::kBlitSuper3D: return "textured quad";
        case Tag::kDrawPC2: return "sprite";
        case Tag::kDrawText: return "text";
        case Tag::kTextBatch: return "text batch";
        case Tag::kTextBlitter: return "batch text";
        case Tag::kTextBlitterU: return "batch text (UTF-16)";
        case Tag::kClearViewport: return "clear";
        case Tag::kPushClip: return "clip";
        case Tag::kPopClip: return "clip reset";
        case Tag::kZoom: return "zoom";
        case Tag::kLbAssignColors: return "light colours";
        case Tag::kLbSetTOD: return "time of day";
        case Tag::kLbAdditive: return "light layer";
        case Tag::kLbProcess: return "light pass";
        case Tag::kLbParticle: return "particle";
        case Tag::kFrameEnd: return "frame end";
        case Tag::kScreenshot: return "screenshot";
        case Tag::kGap: return "gap (frames not kept)";
    }
    return "unknown";
}

// What a log holds: its records by kind, with their count and bytes, in the order of the tags.
int Summary(const std::string& logPath) {
    const auto log = formats::ReadWholeFile(logPath);
    if (!log) return Error("cannot read the frame log " + logPath);
    const std::vector<uint8_t>& bytes = *log;
    // Keyed by the numeric tag, so kinds print in tag order; each pair holds the record count and
    // the total bytes those records span. Magic lines are not counted under any kind.
    std::map<uint16_t, std::pair<size_t, size_t>> kinds;
    size_t offset = 0, runs = 0;
    while (offset < bytes.size()) {
        if (bytes.size() - offset >= framerec::kLogMagicSize &&
            std::memcmp(bytes.data() + offset, framerec::kLogMagic, framerec::kLogMagicSize) == 0) {
            offset += framerec::kLogMagicSize;
            ++runs;
            continue;
        }
        // A record before the first magic means the file is not a frame log. Payloads are never
        // decoded here, so a damaged payload with a sound record frame goes unnoticed.
        if (runs == 0) return Error(logPath + " is not a frame log");
        framerec::RecordWalker walker(bytes.data() + offset, bytes.size() - offset);
        if (!walker.Next()) return Error("the frame log is cut off at byte " + std::to_string(offset));
        auto& [count, size] = kinds[static_cast<uint16_t>(walker.tag())];
        ++count;
        size += walker.RecordEnd();
        offset += walker.RecordEnd();
    }
    std::printf("%s: %zu bytes, %zu program runs\n", logPath.c_str(), bytes.size(), runs);
    for (const auto& [tag, entry] : kinds) {
        std::printf("  %-24s %8zu records %10zu bytes\n", TagName(static_cast<Tag>(tag)), entry.first, entry.second);
    }
    return 0;
}

// Printed whenever main cannot match the command and argument count; exits with kExitError.
int Usage() {
    std::fprintf(stderr,
                 "usage: quorin-framereplay replay LOG DRIVER GAME-DIR OUT-DIR\n"
                 "       quorin-framereplay compare DIR-A DIR-B [--subset]\n"
                 "       quorin-framereplay summary LOG\n");
    return kExitError;
}

}  // namespace

// Under the leak checker of sanitized builds: the system libraries the driver draws with keep
// caches for the life of the process.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
    // One suppression per line, each matching leak reports whose stack passes through the named
    // library; the runtime finds the function by its C name and default visibility.
    return "leak:libfontconfig\nleak:libSDL2\nleak:libdbus\nleak:libX11\nleak:libxkbcommon\n";
}

int main(int argc, char** argv) {
    // Each command needs its exact argument count, and --subset is accepted only as the fifth
    // argument, after both folders.
    if (argc < 2) return Usage();
    const std::string command = argv[1];
    if (command == "summary" && argc == 3) return Summary(argv[2]);
    if (command == "replay" && argc == 6) return Replay(argv[2], argv[3], argv[4], argv[5]);
    if (command == "compare" && (argc == 4 || (argc == 5 && std::string(argv[4]) == "--subset"))) {
        return Compare(argv[2], argv[3], argc == 5);
    }
    return Usage();
}
