// Q_FrameRec: a display driver that records. It loads the real display driver (the library named
// by QUORIN_FRAMEREC_DRIVER, or Q_DDraw2.so beside itself), forwards every entry to it, and writes
// a frame log (QUORIN_FRAMEREC_LOG, appended to) that quorin-framereplay plays back through any
// build of the driver.
//
// Calls that change lasting engine state (start, settings, fonts, the light grid) are always
// written. Drawing calls and per-frame state (clip, light colours, text batches) are kept in memory
// for the last QUORIN_FRAMEREC_FRAMES frames (4 unless set) and written only when a screenshot is
// taken, with those frames before it, since the back buffer is not necessarily cleared between
// frames. When older frames were dropped, the lasting per-frame state they left (clip, base light
// colours, open text batch) is written ahead of the kept frames.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <optional>
#include <type_traits>
#include <string>
#include <vector>

#include "drivers/display_driver.h"
#include "drivers/export_binding.h"
#include "formats/whole_file.h"
#include "frame_log.h"
#include "image_wait.h"
#include "platform/exports.h"
#include "platform/library.h"
#include "platform/paths.h"
#include "platform/profile.h"

namespace {

using namespace drivers;
using framerec::RecordWriter;
using framerec::Tag;

// Each variable is read once, when the recorder is first built; an empty driver or log variable
// counts as unset.
constexpr char kDriverVariable[] = "QUORIN_FRAMEREC_DRIVER";
constexpr char kLogVariable[] = "QUORIN_FRAMEREC_LOG";
constexpr char kFramesVariable[] = "QUORIN_FRAMEREC_FRAMES";
constexpr char kDefaultLogName[] = "framerec.log";
constexpr char kDefaultDriverName[] = "Q_DDraw2.so";
// Counts the frame still being drawn as well, so 4 means the current frame plus the three
// presented before it.
constexpr size_t kDefaultKeptFrames = 4;

// The real driver's entries, filled by BindAll; every entry of the recorder calls through these
// after recording, or without recording.
struct Real {
    InfxGetDriverTypeFn getDriverType = nullptr;
    InfxGetDriverNameFn getDriverName = nullptr;
    ChatFn chat = nullptr;
    InitGraphicsEngineFn init = nullptr;
    UnloadGraphicsEngineFn unload = nullptr;
    WindowAuthFn windowAuth = nullptr;
    UpdateViewportFn updateViewport = nullptr;
    ClearViewportFn clearViewport = nullptr;
    PushClipRegionFn pushClip = nullptr;
    PopClipRegionFn popClip = nullptr;
    EliminateFn eliminate = nullptr;
    GetUnicodeBufferFn getUnicodeBuffer = nullptr;
    SelectDecayRateFn selectDecayRate = nullptr;
    BlitFGFn blitFG = nullptr;
    MouseAPIForegroundDrawFn mouseForeground = nullptr;
    DrawPC2Fn drawPC2 = nullptr;
    GetPC2FrameReferenceFn frameReference = nullptr;
    EliminatePC2Fn eliminatePC2 = nullptr;
    EliminatePC2ExtFn eliminatePC2Ext = nullptr;
    EnsureFn ensure = nullptr;
    ScreenshotFn screenshot = nullptr;
    RunSetupProgramFn runSetup = nullptr;
    BlitFn blit = nullptr;
    StretchBlitFn stretchBlit = nullptr;
    FilledBoxFn filledBox = nullptr;
    BlitSuper3DFn blitSuper3D = nullptr;
    FeCreateFontFn createFont = nullptr;
    FeKillFontFn killFont = nullptr;
    FeQueryTextWidthFn textWidth = nullptr;
    FeQueryTextHeightFn textHeight = nullptr;
    FeQueryTextSizeUFn textSizeU = nullptr;
    FeGetFontHandleFn fontHandle = nullptr;
    FeDrawTextFn drawText = nullptr;
    FeDrawTextSFn drawTextS = nullptr;
    TextBatchFn textBatch = nullptr;
    TextBlitterFn textBlitter = nullptr;
    TextBlitterUFn textBlitterU = nullptr;
    LbEnableFn lbEnable = nullptr;
    LbDisableFn lbDisable = nullptr;
    LbRetrieveGridSizeFn lbGridSize = nullptr;
    LbRetrieveGridRCFn lbGridRC = nullptr;
    LbAssignColorsFn lbAssign = nullptr;
    LbSetTODFn lbSetTOD = nullptr;
    LbAdditiveFn lbAdditive = nullptr;
    LbProcessFn lbProcess = nullptr;
    LbParticleFn lbParticle = nullptr;
    // Bound by name without the required check, so it stays null when the real driver lacks it,
    // and FramesPresented then answers 0.
    uint32_t (*framesPresented)() = nullptr;
};

// dladdr on one of this library's own functions yields the path of the loaded recorder; the folder
// part is kept, and "." stands in when the lookup fails or the path has no slash.
std::string OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return ".";
    std::string path = info.dli_fname;
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? "." : path.substr(0, slash);
}

// Aborts without unwinding, so the Recorder destructor does not run and the log is not closed
// here; what Append has already flushed stays in the file.
[[noreturn]] void Die(const std::string& message) {
    std::fprintf(stderr, "Q_FrameRec: %s\n", message.c_str());
    std::fflush(stderr);
    std::abort();
}

// One frame's records, and how much of it the log already holds.
struct Frame {
    // Whole records only, each appended by Draw, EndFrame or Screenshot; a frame closed by
    // EndFrame ends with a kFrameEnd record.
    std::vector<uint8_t> bytes;
    // Byte offset into bytes up to which the log already holds this frame; WriteUnwritten writes
    // only what lies after it, so a frame split by two screenshots is never written twice.
    size_t written = 0;
};

// Built once by R(); holds the loaded driver, the open log, the kept frames and the per-frame
// state remembered from frames already dropped.
class Recorder {
public:
    // The order matters: the driver must be bound before the waiter is given its ensure entry, and
    // frames_ gets one empty frame so that frames_.back() is valid for the first Draw.
    Recorder() {
        const char* driverPath = std::getenv(kDriverVariable);
        const std::string path = driverPath != nullptr && *driverPath != '\0'
                                     ? std::string(driverPath)
                                     : OwnFolder() + "/" + kDefaultDriverName;
        library_ = platform::LoadLibrary(path);
        if (library_ == nullptr) Die("cannot load the display driver " + path + ": " + platform::LibraryError());
        BindAll();
        const char* frames = std::getenv(kFramesVariable);
        // Only a positive number replaces the default; "0", a negative value or text that atoi
        // reads as 0 leave 4 kept frames, and QUORIN_FRAMEREC_FRAMES=2 keeps the current frame and
        // one before it.
        if (frames != nullptr && std::atoi(frames) > 0) keptFrames_ = static_cast<size_t>(std::atoi(frames));
        const char* logPath = std::getenv(kLogVariable);
        logPath_ = logPath != nullptr && *logPath != '\0' ? logPath : kDefaultLogName;
        waiter_.Bind(real.ensure);
        frames_.emplace_back();
    }
    // When the recorder itself is unloaded, the real driver goes with it.
    ~Recorder() {
        // The log is opened only by the first Append, so a run that logged nothing has no file to
        // close.
        if (log_ != nullptr) std::fclose(log_);
        platform::FreeLibrary(library_);
    }
    Recorder(const Recorder&) = delete;
    Recorder& operator=(const Recorder&) = delete;

    // Public so that the entry functions can call the real driver directly.
    Real real;

    framerec::ImageWaiter& waiter() { return waiter_; }

    // A call that changes lasting state goes into the log at once. The kept frames go first, so
    // that what they drew with (a font, the light grid) is still there when they are replayed.
    void Life(const RecordWriter& record) {
        // Writing the kept frames first keeps the log in call order, so a font killed now is still
        // alive when the drawing that used it is replayed.
        WriteUnwritten();
        std::vector<uint8_t> bytes;
        record.AppendTo(bytes);
        Append(bytes);
    }
    // A drawing or per-frame call: kept with its frame.
    void Draw(const RecordWriter& record) { record.AppendTo(frames_.back().bytes); }

    // Closes the current frame and opens an empty one; with 4 kept frames, a fifth frame in memory
    // makes DropOldest remove the oldest, leaving three closed frames and the new one.
    void EndFrame() {
        RecordWriter(Tag::kFrameEnd).AppendTo(frames_.back().bytes);
        frames_.emplace_back();
        while (frames_.size() > keptFrames_) DropOldest();
    }

    // The screenshot's frame and those kept before it go into the log.
    void Screenshot(int32_t number) {
        // The screenshot record goes into the current frame before the write, so the replay meets
        // it right after that frame's drawing.
        RecordWriter(Tag::kScreenshot).I32(number).AppendTo(frames_.back().bytes);
        WriteUnwritten();
    }


private:
    // BindExport looks up the entry's name in the loaded library; a missing required entry ends
    // the process through Die, while an optional one leaves its slot null.
    template <typename Function>
    void Bind(Function& slot, DriverExport<Function> entry, bool required = true) {
        slot = BindExport(library_, entry);
        if (slot == nullptr && required) Die(std::string("the display driver lacks ") + entry.name);
    }

    // Only chat is optional among these, so every other field of Real is non-null after this
    // returns.
    void BindAll() {
        Bind(real.getDriverType, kInfxGetDriverType);
        Bind(real.getDriverName, kInfxGetDriverName);
        Bind(real.chat, kChat, false);
        Bind(real.init, kInitGraphicsEngine);
        Bind(real.unload, kUnloadGraphicsEngine);
        Bind(real.windowAuth, kWindowAuth);
        Bind(real.updateViewport, kUpdateViewport);
        Bind(real.clearViewport, kClearViewport);
        Bind(real.pushClip, kPushClipRegion);
        Bind(real.popClip, kPopClipRegion);
        Bind(real.eliminate, kEliminate);
        Bind(real.getUnicodeBuffer, kGetUnicodeBuffer);
        Bind(real.selectDecayRate, kSelectDecayRate);
        Bind(real.blitFG, kBlitFG);
        Bind(real.mouseForeground, kMouseAPIForegroundDraw);
        Bind(real.drawPC2, kDrawPC2);
        Bind(real.frameReference, kGetPC2FrameReference);
        Bind(real.eliminatePC2, kEliminatePC2);
        Bind(real.eliminatePC2Ext, kEliminatePC2Ext);
        Bind(real.ensure, kEnsure);
        Bind(real.screenshot, kScreenshot);
        Bind(real.runSetup, kRunSetupProgram);
        Bind(real.blit, kBlit);
        Bind(real.stretchBlit, kStretchBlit);
        Bind(real.filledBox, kFilledBox);
        Bind(real.blitSuper3D, kBlitSuper3D);
        Bind(real.createFont, kFeCreateFont);
        Bind(real.killFont, kFeKillFont);
        Bind(real.textWidth, kFeQueryTextWidth);
        Bind(real.textHeight, kFeQueryTextHeight);
        Bind(real.textSizeU, kFeQueryTextSizeU);
        Bind(real.fontHandle, kFeGetFontHandle);
        Bind(real.drawText, kFeDrawText);
        Bind(real.drawTextS, kFeDrawTextS);
        Bind(real.textBatch, kTextBatch);
        Bind(real.textBlitter, kTextBlitter);
        Bind(real.textBlitterU, kTextBlitterU);
        Bind(real.lbEnable, kLbEnable);
        Bind(real.lbDisable, kLbDisable);
        Bind(real.lbGridSize, kLbRetrieveGridSize);
        Bind(real.lbGridRC, kLbRetrieveGridRC);
        Bind(real.lbAssign, kLbAssignColors);
        Bind(real.lbSetTOD, kLbSetTOD);
        Bind(real.lbAdditive, kLbAdditive);
        Bind(real.lbProcess, kLbProcess);
        Bind(real.lbParticle, kLbParticle);
        // Looked up by plain name with no Die on failure, so a driver build without this entry
        // still loads.
        real.framesPresented =
            reinterpret_cast<uint32_t (*)()>(platform::BindEntry(library_, "QuorinDisplayFramesPresented"));
    }

    // The oldest kept frame leaves memory; its per-frame state is remembered for the next gap.
    void DropOldest() {
        // Scans the whole frame in order, so for each kind the last record in the frame wins; a
        // kind the frame never touched keeps what older dropped frames left.
        const Frame& frame = frames_.front();
        framerec::RecordWalker walker(frame.bytes.data(), frame.bytes.size());
        while (walker.Next()) {
            const uint8_t* start = frame.bytes.data() + walker.RecordStart();
            const uint8_t* end = frame.bytes.data() + walker.RecordEnd();
            switch (walker.tag()) {
                case Tag::kPushClip:
                // A push and a pop share one slot: only the most recent clip record of either kind
                // is kept, stored whole with its header.
                case Tag::kPopClip: clip_.assign(start, end); break;
                case Tag::kLbAssignColors:
                // Assigning colours and setting the base tint share one slot, so only the later of
                // the two in the frame is kept.
                case Tag::kLbSetTOD: baseLight_.assign(start, end); break;
                case Tag::kTextBatch: textBatch_.assign(start, end); break;
                default: break;
            }
        }
        // A frame that already went out in full, for example through a screenshot, leaves no hole
        // in the log when it is dropped; only unwritten bytes make the next write start with a
        // gap.
        if (frame.written < frame.bytes.size()) gap_ = true;
        frames_.pop_front();
    }

    // A new engine starts with the whole view as clip, the grid's defaults and no text batch.
    void ForgetFrameState() {
        // Empty vectors add nothing after a gap record, so the replay then starts from the
        // engine's own starting state.
        clip_.clear();
        baseLight_.clear();
        textBatch_.clear();
    }

public:
    // Settings and init go out through Life, which writes any unwritten kept frames first, so
    // drawing from the previous engine lies ahead of the new start in the log.
    void StartEngine(const RecordWriter& settings, const RecordWriter& init) {
        Life(settings);
        Life(init);
        // Nothing kept from before this start is needed to replay what follows.
        for (Frame& frame : frames_) frame.written = frame.bytes.size();
        // The remembered state and the gap flag belonged to the previous engine; keeping them
        // would put old clip or light records after the next gap.
        ForgetFrameState();
        gap_ = false;
    }
    // Used for kLbDisable: the remembered base light is dropped so that a later gap record is not
    // followed by colours set for a grid that has since been turned off.
    void LightGridOff(const RecordWriter& record) {
        Life(record);
        baseLight_.clear();
    }

private:
    // Returns without writing, and leaves any pending gap in place, when every kept frame is
    // already in the log; otherwise all unwritten bytes go out in one Append.
    void WriteUnwritten() {
        std::vector<uint8_t> out;
        bool anyDrawing = false;
        for (const Frame& frame : frames_) {
            if (frame.written < frame.bytes.size()) anyDrawing = true;
        }
        if (!anyDrawing) return;
        // The gap record comes first, then the remembered clip, base light and text batch records
        // in that order, so the replay has the state the dropped frames left before it meets the
        // first kept frame.
        if (gap_) {
            RecordWriter(Tag::kGap).AppendTo(out);
            // Each sticky vector holds one whole record or nothing, so it is copied as raw bytes
            // with no rewriting.
            for (const auto* sticky : {&clip_, &baseLight_, &textBatch_}) out.insert(out.end(), sticky->begin(), sticky->end());
            gap_ = false;
        }
        for (Frame& frame : frames_) {
            // Starts at the frame's written offset, so only what was added since the last write
            // goes out; a frame never written starts at 0.
            out.insert(out.end(), frame.bytes.begin() + static_cast<ptrdiff_t>(frame.written), frame.bytes.end());
            frame.written = frame.bytes.size();
        }
        Append(out);
    }

    // An empty write opens nothing, so a run with no records leaves the log file untouched.
    void Append(const std::vector<uint8_t>& bytes) {
        if (bytes.empty()) return;
        if (log_ == nullptr) {
            // Opened in append mode, so each run adds to the end of a log left by earlier runs
            // instead of replacing it.
            log_ = std::fopen(logPath_.c_str(), "ab");
            if (log_ == nullptr) Die("cannot open the frame log " + logPath_);
            // Each run of a program starts with the magic line, so runs appended to one file read
            // as one log.
            std::fwrite(framerec::kLogMagic, 1, framerec::kLogMagicSize, log_);
        }
        // Flushing after every write keeps the file whole up to the last call if the process later
        // dies or is killed.
        if (std::fwrite(bytes.data(), 1, bytes.size(), log_) != bytes.size() || std::fflush(log_) != 0) {
            Die("cannot write the frame log " + logPath_);
        }
    }

    // Loaded in the constructor and freed in the destructor; never null in between, since a failed
    // load ends in Die.
    platform::Library* library_ = nullptr;
    std::string logPath_;
    // Null until the first Append opens it.
    std::FILE* log_ = nullptr;
    size_t keptFrames_ = kDefaultKeptFrames;
    // Oldest frame at the front; the back is the frame being drawn, and there is always at least
    // one.
    std::deque<Frame> frames_;
    // Set by DropOldest when unwritten bytes were thrown away; cleared when WriteUnwritten emits
    // the gap record or when a new engine starts.
    bool gap_ = false;
    // Each holds one whole record taken from the last dropped frame that had one, or nothing.
    std::vector<uint8_t> clip_, baseLight_, textBatch_;
    framerec::ImageWaiter waiter_;
};

// A function-local static, so the real driver is loaded at the first entry the client calls, and
// C++ runs that construction only once even when entries are first called from several threads.
Recorder& R() {
    static Recorder recorder;
    return recorder;
}

// Texts as the driver reads them: an 8-bit text marked as UTF-16 carries its charset and a
// zero-terminated UTF-16 text after the marker; any other ends at its zero byte.
std::vector<uint8_t> DrawnText(const char* text) {
    // A null text gives an empty blob; callers record a separate present flag so the replay can
    // tell null from empty text.
    if (text == nullptr) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    // Worked case: the marker and charset take three bytes, then "A" as one unit; bytes 3 and 4
    // are not both zero, size moves to 5, bytes 5 and 6 are, and seven bytes are copied.
    if (bytes[0] == kUtf16TextMarker) {
        // Marker and charset, then UTF-16 units up to and with the zero unit.
        size_t size = 3;
        while (!(bytes[size] == 0 && bytes[size + 1] == 0)) size += 2;
        return {bytes, bytes + size + 2};
    }
    // The zero byte is included, so the replay can hand the blob to the driver as a terminated
    // string.
    return {bytes, bytes + std::strlen(text) + 1};
}

// A non-negative length copies exactly that many bytes whatever they hold, and a negative one
// takes the text up to its zero; a zero byte is always appended, so length 3 of "hello" gives
// "hel" and a zero.
std::vector<uint8_t> BlitterText(const char* text, int32_t length) {
    if (text == nullptr) return {};
    const size_t size = length >= 0 ? static_cast<size_t>(length) : std::strlen(text);
    std::vector<uint8_t> out(text, text + size);
    out.push_back(0);
    return out;
}

// Counts units the same way as BlitterText; the vector starts zeroed, so after copying 2 * units
// bytes its last two bytes are the zero unit, and length 2 gives six bytes.
std::vector<uint8_t> BlitterTextU(const char16_t* text, int32_t length) {
    if (text == nullptr) return {};
    size_t units = 0;
    if (length >= 0) {
        units = static_cast<size_t>(length);
    } else {
        while (text[units] != 0) ++units;
    }
    std::vector<uint8_t> out(units * 2 + 2, 0);
    std::memcpy(out.data(), text, units * 2);
    return out;
}

// A null pointer records as 0; the records that use this also write which pointers were present.
int32_t Value(const int32_t* pointer) { return pointer != nullptr ? *pointer : 0; }

// ---------------------------------------------------------------------------------------------------
// The entries.

int32_t GetDriverType() { return R().real.getDriverType(); }
const char* GetDriverName() { return R().real.getDriverName(); }
void Chat(DriverTextCallback callback) {
    if (R().real.chat != nullptr) R().real.chat(callback);
}

// The values recorded are those passed in, read before the real init can change what the pointers
// hold.
platform::WindowHandle InitGraphicsEngine(int32_t* mode, int32_t* width, int32_t* height, int32_t systemMemory,
                                          const char* title) {
    Recorder& r = R();
    // The settings file is read from the current folder; when it cannot be read, an empty blob is
    // written so the record layout stays the same.
    const std::string settings = platform::NativePathIn(platform::CurrentDirectory(), "quorin.ini");
    const auto text = formats::ReadWholeFile(settings);
    RecordWriter s(Tag::kSettings);
    if (text) {
        s.Blob(text->data(), text->size());
    } else {
        s.Blob(nullptr, 0);
    }
    r.StartEngine(s, RecordWriter(Tag::kInit).I32(Value(mode)).I32(Value(width)).I32(Value(height)).I32(systemMemory));
    // A new engine may have new picture files, so pictures found missing under the old one are
    // tried again.
    r.waiter().ForgetAll();
    return r.real.init(mode, width, height, systemMemory, title);
}

int32_t UnloadGraphicsEngine() {
    Recorder& r = R();
    // Recorded before the real unload, and through Life, so the kept frames reach the log while
    // the engine they drew with is still running.
    r.Life(RecordWriter(Tag::kUnload));
    r.waiter().ForgetAll();
    return r.real.unload();
}

int32_t WindowAuth(const char* title, int32_t reserved) { return R().real.windowAuth(title, reserved); }

int32_t UpdateViewport() {
    Recorder& r = R();
    // Queued textured sprites are drawn by the frame end, so it belongs to the frame.
    const int32_t result = r.real.updateViewport();
    // The frame is closed after the real call returns, so kFrameEnd follows everything the real
    // driver drew for that frame.
    r.EndFrame();
    return result;
}

int32_t ClearViewport() {
    Recorder& r = R();
    r.Draw(RecordWriter(Tag::kClearViewport));
    return r.real.clearViewport();
}

int32_t PushClipRegion(int32_t w, int32_t h) {
    Recorder& r = R();
    r.Draw(RecordWriter(Tag::kPushClip).I32(w).I32(h));
    return r.real.pushClip(w, h);
}

void PopClipRegion() {
    Recorder& r = R();
    r.Draw(RecordWriter(Tag::kPopClip));
    r.real.popClip();
}

int32_t Eliminate(int32_t group, int32_t numberOrZoom) {
    Recorder& r = R();
    // The zoom group does not name a picture: its call is kept as a per-frame zoom record, and
    // nothing is forgotten from the waiter.
    if (group == kZoomGroup) {
        r.Draw(RecordWriter(Tag::kZoom).I32(numberOrZoom));
    } else {
        // A forgotten picture is read again at its next use; the wait covers that.
        r.waiter().Forget(group, numberOrZoom);
    }
    // Calls for other groups are not recorded; they only clear the waiter's missing mark.
    return r.real.eliminate(group, numberOrZoom);
}

int32_t GetUnicodeBuffer(UnicodeBuffer* buffer) { return R().real.getUnicodeBuffer(buffer); }

// The decay rate outlives frames, so it goes into the log at once.
void SelectDecayRate(int32_t rate) {
    Recorder& r = R();
    r.Life(RecordWriter(Tag::kDecayRate).I32(rate));
    r.real.selectDecayRate(rate);
}

// This entry, MouseForeground and DrawTextS are forwarded without any record, so the replay does
// not draw them.
int32_t BlitFG(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i,
               int32_t j) {
    return R().real.blitFG(a, b, c, d, e, f, g, h, i, j);
}
int32_t MouseForeground(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h,
                        int32_t i, int32_t j) {
    return R().real.mouseForeground(a, b, c, d, e, f, g, h, i, j);
}
int32_t DrawTextS(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g, int32_t h, int32_t i,
                  int32_t j) {
    return R().real.drawTextS(a, b, c, d, e, f, g, h, i, j);
}

// Record order: x, y, first, second, name blob, name present, frame, type, matrix present,
// parameter as 64 bits, matrix blob, sink.
int32_t DrawPC2(int32_t x, int32_t y, int32_t first, int32_t second, const char* name, int32_t frame, int32_t type,
                intptr_t parameter, int32_t sink) {
    Recorder& r = R();
    RecordWriter w(Tag::kDrawPC2);
    w.I32(x).I32(y).I32(first).I32(second);
    const std::vector<uint8_t> nameBytes = DrawnText(name);
    w.Blob(nameBytes.data(), nameBytes.size()).I32(name != nullptr ? 1 : 0).I32(frame).I32(type);
    // For the matrix type the parameter is a pointer to a ColourMatrix; the matrix is stored by
    // value and the parameter field as 0, since the address means nothing to the replay.
    if (type == kSpriteMatrix) {
        const auto* matrix = reinterpret_cast<const ColourMatrix*>(parameter);
        w.I32(matrix != nullptr ? 1 : 0).I64(0);
        if (matrix != nullptr) {
            w.Blob(matrix, sizeof *matrix);
        } else {
            w.Blob(nullptr, 0);
        }
    } else {
        // Every other type keeps its parameter as a plain number, widened to 64 bits so that a
        // pointer-sized value fits, with an empty matrix blob.
        w.I32(0).I64(static_cast<int64_t>(parameter)).Blob(nullptr, 0);
    }
    w.I32(sink);
    r.Draw(w);
    return r.real.drawPC2(x, y, first, second, name, frame, type, parameter, sink);
}

// These lookups and releases change no drawn output the log keeps, so they are forwarded without a
// record.
int32_t FrameReference(int32_t first, int32_t second, const char* name, int32_t query, void* output) {
    Recorder& r = R();
    return r.real.frameReference(first, second, name, query, output);
}
void EliminatePC2(int32_t first, int32_t second, const char* name) {
    Recorder& r = R();
    r.real.eliminatePC2(first, second, name);
}
void EliminatePC2Ext(void* node, void* bucket) {
    Recorder& r = R();
    r.real.eliminatePC2Ext(node, bucket);
}
// The client's own ensure calls go straight through; only the recorder's draws wait for pictures.
int32_t Ensure(int32_t group, int32_t number) {
    Recorder& r = R();
    return r.real.ensure(group, number);
}

void Screenshot() {
    Recorder& r = R();
    // The number the driver is about to use, so the replay writes the same file name.
    const std::string settings = platform::NativePathIn(platform::CurrentDirectory(), "quorin.ini");
    // Reads the last number the settings file holds, 0 when it has none; a stored 7 records 8, and
    // INT32_MAX records 1 instead of overflowing.
    const int32_t last = platform::ProfileGetInt("Display", "ScreenShot", 0, settings);
    r.Screenshot(last < INT32_MAX ? last + 1 : 1);
    // Called after the log write, so the recorded frames are in the file before the real driver
    // takes its picture.
    r.real.screenshot();
}

int32_t RunSetupProgram() { return R().real.runSetup(); }

int32_t Blit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t group, int32_t number,
             int32_t type, int32_t parameter) {
    // Recorded before the wait, so the record keeps its place in the frame even if the wait takes
    // long.
    Recorder& r = R();
    r.Draw(RecordWriter(Tag::kBlit).I32(x).I32(y).I32(w).I32(h).I32(sx).I32(sy).I32(group).I32(number).I32(type).I32(
        parameter));
    // The wait comes before the real blit, so the picture is drawn once its file is readable
    // rather than whenever the background read happens to finish.
    r.waiter().Wait(group, number);
    return r.real.blit(x, y, w, h, sx, sy, group, number, type, parameter);
}

int32_t StretchBlit(int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t sw, int32_t sh,
                    int32_t group, int32_t number, int32_t flags) {
    Recorder& r = R();
    r.Draw(RecordWriter(Tag::kStretchBlit)
               .I32(x).I32(y).I32(w).I32(h).I32(sx).I32(sy).I32(sw).I32(sh).I32(group).I32(number).I32(flags));
    r.waiter().Wait(group, number);
    return r.real.stretchBlit(x, y, w, h, sx, sy, sw, sh, group, number, flags);
}

int32_t FilledBox(int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    Recorder& r = R();
    r.Draw(RecordWriter(Tag::kFilledBox).I32(x).I32(y).I32(w).I32(h).U32(colour));
    return r.real.filledBox(x, y, w, h, colour);
}

// The unused third argument is still recorded, so the record matches the call's full argument
// list.
int32_t BlitSuper3D(int32_t x, int32_t y, int32_t ignored, int32_t w, int32_t h, int32_t sx, int32_t sy, int32_t group,
                    int32_t number, int32_t type, int32_t parameter) {
    Recorder& r = R();
    r.Draw(RecordWriter(Tag::kBlitSuper3D)
               .I32(x).I32(y).I32(ignored).I32(w).I32(h).I32(sx).I32(sy).I32(group).I32(number).I32(type).I32(parameter));
    r.waiter().Wait(group, number);
    return r.real.blitSuper3D(x, y, ignored, w, h, sx, sy, group, number, type, parameter);
}

int32_t CreateFont(const char* face, int32_t points, int32_t bold, int32_t italic) {
    Recorder& r = R();
    // The real call comes first because the slot it returns goes into the record, letting the
    // replay map its own slots to the recorded ones.
    const int32_t slot = r.real.createFont(face, points, bold, italic);
    // A negative length takes the whole face name; a null face gives an empty blob with present
    // flag 0.
    const std::vector<uint8_t> faceBytes = BlitterText(face, -1);
    r.Life(RecordWriter(Tag::kCreateFont)
               .Blob(faceBytes.data(), faceBytes.size()).I32(face != nullptr ? 1 : 0).I32(points).I32(bold).I32(italic)
               .I32(slot));
    return slot;
}

int32_t KillFont(int32_t slot) {
    Recorder& r = R();
    // Recorded before the real call, so kept frames that used this slot reach the log ahead of the
    // kill.
    r.Life(RecordWriter(Tag::kKillFont).I32(slot));
    return r.real.killFont(slot);
}

// Text measuring only answers queries, so these are forwarded without a record.
int32_t TextWidth(const char* text, int32_t slot, int32_t multiLine) {
    Recorder& r = R();
    return r.real.textWidth(text, slot, multiLine);
}
int32_t TextHeight(const char* text, int32_t slot, int32_t multiLine) {
    Recorder& r = R();
    return r.real.textHeight(text, slot, multiLine);
}
TextSize TextSizeU(const char16_t* text, int32_t charset) {
    Recorder& r = R();
    return r.real.textSizeU(text, charset);
}
void* FontHandle(int32_t charset) { return R().real.fontHandle(charset); }

int32_t DrawText(const char* text, int32_t x, int32_t y, int32_t w, int32_t h, int32_t slot, int32_t horizontal,
                 int32_t vertical, int32_t wrap, int32_t colour) {
    Recorder& r = R();
    const std::vector<uint8_t> bytes = DrawnText(text);
    r.Draw(RecordWriter(Tag::kDrawText)
               .Blob(bytes.data(), bytes.size()).I32(text != nullptr ? 1 : 0)
               .I32(x).I32(y).I32(w).I32(h).I32(slot).I32(horizontal).I32(vertical).I32(wrap).I32(colour));
    return r.real.drawText(text, x, y, w, h, slot, horizontal, vertical, wrap, colour);
}

// Kept in the frame like drawing; when the frame is dropped, the last batch record in it is
// remembered for the next gap.
int32_t TextBatch(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t slot, int32_t open) {
    Recorder& r = R();
    r.Draw(RecordWriter(Tag::kTextBatch).I32(left).I32(right).I32(top).I32(bottom).I32(slot).I32(open));
    return r.real.textBatch(left, right, top, bottom, slot, open);
}

// Values behind the bound pointers are read before the call, so the record keeps what the client
// passed in rather than what the driver may write back.
RecordWriter BlitterRecord(Tag tag, const std::vector<uint8_t>& text, bool present, int32_t length,
                           const int32_t* left, const int32_t* right, const int32_t* top, const int32_t* bottom,
                           int32_t vertical, int32_t horizontal, uint32_t colour, int32_t wrap, int32_t measure) {
    RecordWriter w(tag);
    // One bit per pointer in the order left, right, top, bottom: left and top present give 1 | 4 =
    // 5.
    const int32_t pointers = (left != nullptr ? 1 : 0) | (right != nullptr ? 2 : 0) | (top != nullptr ? 4 : 0) |
                             (bottom != nullptr ? 8 : 0);
    w.Blob(text.data(), text.size()).I32(present ? 1 : 0).I32(length).I32(pointers);
    w.I32(Value(left)).I32(Value(right)).I32(Value(top)).I32(Value(bottom));
    w.I32(vertical).I32(horizontal).U32(colour).I32(wrap).I32(measure);
    return w;
}

int32_t TextBlitter(const char* text, int32_t length, int32_t* left, int32_t* right, int32_t* top, int32_t* bottom,
                    int32_t vertical, int32_t horizontal, uint32_t colour, int32_t wrap, int32_t measure) {
    Recorder& r = R();
    r.Draw(BlitterRecord(Tag::kTextBlitter, BlitterText(text, length), text != nullptr, length, left, right, top,
                         bottom, vertical, horizontal, colour, wrap, measure));
    return r.real.textBlitter(text, length, left, right, top, bottom, vertical, horizontal, colour, wrap, measure);
}

int32_t TextBlitterU(const char16_t* text, int32_t length, int32_t* left, int32_t* right, int32_t* top,
                     int32_t* bottom, int32_t vertical, int32_t horizontal, uint32_t colour, int32_t ignored,
                     int32_t measure) {
    Recorder& r = R();
    // The UTF-16 form records its unused argument in the wrap field, so both text tags share one
    // layout.
    r.Draw(BlitterRecord(Tag::kTextBlitterU, BlitterTextU(text, length), text != nullptr, length, left, right, top,
                         bottom, vertical, horizontal, colour, ignored, measure));
    return r.real.textBlitterU(text, length, left, right, top, bottom, vertical, horizontal, colour, ignored, measure);
}

void LbEnable(int32_t w, int32_t h) {
    Recorder& r = R();
    // Enabling the grid outlives frames, so it goes into the log at once.
    r.Life(RecordWriter(Tag::kLbEnable).I32(w).I32(h));
    r.real.lbEnable(w, h);
}

void LbDisable() {
    Recorder& r = R();
    r.LightGridOff(RecordWriter(Tag::kLbDisable));
    r.real.lbDisable();
}

// Grid queries are forwarded without a record.
int32_t LbGridSize() {
    Recorder& r = R();
    return r.real.lbGridSize();
}
void LbGridRC(LightGridNode* nodes) {
    Recorder& r = R();
    r.real.lbGridRC(nodes);
}

// A colour array holds one colour per grid node.
std::vector<uint8_t> NodeColours(Recorder& r, const uint32_t* colours) {
    // The size of the array is taken from the real driver's current grid; a null array or a grid
    // size of zero or less gives an empty blob, and 12 nodes give 48 bytes.
    if (colours == nullptr) return {};
    const int32_t count = r.real.lbGridSize();
    if (count <= 0) return {};
    const auto* bytes = reinterpret_cast<const uint8_t*>(colours);
    return {bytes, bytes + static_cast<size_t>(count) * sizeof(uint32_t)};
}

int32_t LbAssignColors(const uint32_t* colours) {
    Recorder& r = R();
    const std::vector<uint8_t> bytes = NodeColours(r, colours);
    // The present flag precedes the blob, so the replay can tell a null array from one it could
    // not size.
    r.Draw(RecordWriter(Tag::kLbAssignColors).I32(colours != nullptr ? 1 : 0).Blob(bytes.data(), bytes.size()));
    return r.real.lbAssign(colours);
}

uint32_t LbSetTOD(int32_t ignored, int32_t red, int32_t green, int32_t blue) {
    Recorder& r = R();
    // Kept in the frame; when the frame is dropped, this or the latest colour assignment becomes
    // the remembered base light.
    r.Draw(RecordWriter(Tag::kLbSetTOD).I32(ignored).I32(red).I32(green).I32(blue));
    return r.real.lbSetTOD(ignored, red, green, blue);
}

int32_t LbAdditive(int32_t layer, const uint32_t* colours, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e,
                   int32_t f) {
    Recorder& r = R();
    const std::vector<uint8_t> bytes = NodeColours(r, colours);
    r.Draw(RecordWriter(Tag::kLbAdditive)
               .I32(layer).I32(colours != nullptr ? 1 : 0).Blob(bytes.data(), bytes.size())
               .I32(a).I32(b).I32(c).I32(d).I32(e).I32(f));
    // Records its own present flag and colour blob, but this tag is not among those DropOldest
    // remembers.
    return r.real.lbAdditive(layer, colours, a, b, c, d, e, f);
}

int32_t LbProcess(int32_t x, int32_t y, int32_t a, int32_t b, int32_t c, int32_t d) {
    Recorder& r = R();
    r.Draw(RecordWriter(Tag::kLbProcess).I32(x).I32(y).I32(a).I32(b).I32(c).I32(d));
    return r.real.lbProcess(x, y, a, b, c, d);
}

int32_t LbParticle(float x, float y, uint32_t colour, float halfSize, int32_t texture, int32_t a, int32_t b,
                   int32_t c) {
    Recorder& r = R();
    // Floats are written as their raw bits, so the replay gets exactly the values the client
    // passed.
    r.Draw(RecordWriter(Tag::kLbParticle).F32(x).F32(y).U32(colour).F32(halfSize).I32(texture).I32(a).I32(b).I32(c));
    // Only a texture inside the particle range names a picture to wait for: texture 3 waits for
    // group 0, number 153, and a value outside the range waits for nothing.
    if (texture >= 0 && texture < kParticleTextureCount) {
        r.waiter().Wait(framerec::kParticleTextureGroup, framerec::kParticleTextureFirst + texture);
    }
    return r.real.lbParticle(x, y, colour, halfSize, texture, a, b, c);
}

uint32_t FramesPresented() {
    Recorder& r = R();
    // Answers 0 when the real driver has no such entry.
    return r.real.framesPresented != nullptr ? r.real.framesPresented() : 0;
}

// The export table takes untyped addresses; the static_asserts below keep each entry's type equal
// to the one the client binds.
template <typename Function>
void* Address(Function function) {
    return reinterpret_cast<void*>(function);
}

// Each entry has the type the client binds it with.
static_assert(std::is_same_v<decltype(&InitGraphicsEngine), InitGraphicsEngineFn>);
static_assert(std::is_same_v<decltype(&Blit), BlitFn>);
static_assert(std::is_same_v<decltype(&StretchBlit), StretchBlitFn>);
static_assert(std::is_same_v<decltype(&DrawPC2), DrawPC2Fn>);
static_assert(std::is_same_v<decltype(&TextBlitter), TextBlitterFn>);
static_assert(std::is_same_v<decltype(&TextBlitterU), TextBlitterUFn>);
static_assert(std::is_same_v<decltype(&LbAdditive), LbAdditiveFn>);
static_assert(std::is_same_v<decltype(&LbParticle), LbParticleFn>);
static_assert(std::is_same_v<decltype(&TextSizeU), FeQueryTextSizeUFn>);
static_assert(std::is_same_v<decltype(&BlitSuper3D), BlitSuper3DFn>);

}  // namespace

// Two names lead to the same Chat, and the frames-presented entry is exported under the same plain
// name that BindAll looks up in the real driver.
QUORIN_EXPORT_TABLE(
    {kInfxGetDriverType.name, Address(&GetDriverType)},
    {kInfxGetDriverName.name, Address(&GetDriverName)},
    {kChat.name, Address(&Chat)},
    {kDisplayChat.name, Address(&Chat)},
    {kInitGraphicsEngine.name, Address(&InitGraphicsEngine)},
    {kUnloadGraphicsEngine.name, Address(&UnloadGraphicsEngine)},
    {kWindowAuth.name, Address(&WindowAuth)},
    {kUpdateViewport.name, Address(&UpdateViewport)},
    {kClearViewport.name, Address(&ClearViewport)},
    {kPushClipRegion.name, Address(&PushClipRegion)},
    {kPopClipRegion.name, Address(&PopClipRegion)},
    {kEliminate.name, Address(&Eliminate)},
    {kGetUnicodeBuffer.name, Address(&GetUnicodeBuffer)},
    {kSelectDecayRate.name, Address(&SelectDecayRate)},
    {kBlitFG.name, Address(&BlitFG)},
    {kMouseAPIForegroundDraw.name, Address(&MouseForeground)},
    {kDrawPC2.name, Address(&DrawPC2)},
    {kGetPC2FrameReference.name, Address(&FrameReference)},
    {kEliminatePC2.name, Address(&EliminatePC2)},
    {kEliminatePC2Ext.name, Address(&EliminatePC2Ext)},
    {kEnsure.name, Address(&Ensure)},
    {kScreenshot.name, Address(&Screenshot)},
    {kRunSetupProgram.name, Address(&RunSetupProgram)},
    {kBlit.name, Address(&Blit)},
    {kStretchBlit.name, Address(&StretchBlit)},
    {kFilledBox.name, Address(&FilledBox)},
    {kBlitSuper3D.name, Address(&BlitSuper3D)},
    {kFeCreateFont.name, Address(&CreateFont)},
    {kFeKillFont.name, Address(&KillFont)},
    {kFeQueryTextWidth.name, Address(&TextWidth)},
    {kFeQueryTextHeight.name, Address(&TextHeight)},
    {kFeQueryTextSizeU.name, Address(&TextSizeU)},
    {kFeGetFontHandle.name, Address(&FontHandle)},
    {kFeDrawText.name, Address(&DrawText)},
    {kFeDrawTextS.name, Address(&DrawTextS)},
    {kTextBatch.name, Address(&TextBatch)},
    {kTextBlitter.name, Address(&TextBlitter)},
    {kTextBlitterU.name, Address(&TextBlitterU)},
    {kLbEnable.name, Address(&LbEnable)},
    {kLbDisable.name, Address(&LbDisable)},
    {kLbRetrieveGridSize.name, Address(&LbGridSize)},
    {kLbRetrieveGridRC.name, Address(&LbGridRC)},
    {kLbAssignColors.name, Address(&LbAssignColors)},
    {kLbSetTOD.name, Address(&LbSetTOD)},
    {kLbAdditive.name, Address(&LbAdditive)},
    {kLbProcess.name, Address(&LbProcess)},
    {kLbParticle.name, Address(&LbParticle)},
    {"QuorinDisplayFramesPresented", Address(&FramesPresented)})
