// The display driver's entries (kind kKindDisplay): start and presentation, blitters, sprites and
// images, text, light blending and particles, screenshots.
//
// Colours are 0x00RRGGBB except in the text batch (_TextBlitter@44, _TextBlitterU@44), which takes
// 0x00BBGGRR. Image references are a group (0-15) and a number (1-1023); sprites are named by two
// numbers and a name (at most 19 characters).
#pragma once

#include <cstdint>

#include "drivers/driver_common.h"
#include "platform/window.h"

namespace drivers {

// ---------------------------------------------------------------------------------------------------
// Records passed by pointer.

inline constexpr int32_t kUnicodeBufferCapacity = 64;

// Filled by _GetUnicodeBuffer@4: the characters typed since the last fetch.
struct UnicodeBuffer {
    char16_t units[kUnicodeBufferCapacity];  // UTF-16 code units; the first `count` are valid
    uint32_t count;                          // valid units, 0-64; typing beyond 64 is dropped
    uint32_t charset;                        // charset of the current keyboard layout (1 = default)
};
static_assert(sizeof(UnicodeBuffer) == 136, "drivers written elsewhere fill exactly 136 bytes");

// Returned by value from _feQueryTextSizeU@8 (eight bytes come back in registers, so the record
// takes no argument slot).
struct TextSize {
    int32_t width;   // pixels
    int32_t height;  // pixels
};
static_assert(sizeof(TextSize) == 8);

// One node of the light grid, as _lbRetrieveGridRC@4 writes them (an array of
// _lbRetrieveGridSize@0 nodes, top row first, left to right).
struct LightGridNode {
    float columnAsFloat;  // lattice column a
    float rowAsFloat;     // lattice row b
    int32_t column;       // a again, as an integer
    int32_t row;          // b again, as an integer
};
static_assert(sizeof(LightGridNode) == 16);

// Colour transform of @DrawPC2@36 draw type 2. Each matrix has a row per output channel (red,
// green, blue) of four values: red, green and blue coefficients (255 means 1.0) and an offset.
// Output = (255 * (source offset + destination offset) + source channels x source row
//           + destination channels x destination row) / 255, clamped to 0-255.
struct ColourMatrix {
    int32_t source[3][4];       // applied to the sprite pixel
    int32_t destination[3][4];  // applied to the back-buffer pixel; all zero = back buffer not read
};
static_assert(sizeof(ColourMatrix) == 24 * sizeof(int32_t));

// What @GetPC2FrameReference@20 writes for query kFrameQueryValues + i.
struct FrameValues {
    int32_t values[6];  // the six signed values of frame i, as stored
};
static_assert(sizeof(FrameValues) == 24);

// ---------------------------------------------------------------------------------------------------
// Argument values with a fixed meaning.

// First argument of _InitGraphicsEngine@20 (through its pointer).
inline constexpr int32_t kDisplayModeWindowed = -1;
inline constexpr int32_t kDisplayModeFullScreen = 0;

// _InitGraphicsEngine@20 reports failure with this handle value after showing a message. Our
// drivers return nullptr instead, which no window handle can be; a driver built elsewhere may still
// return -1, and using that as a window would fault later, so callers test both.
inline bool IsGraphicsStartFailure(platform::WindowHandle window) {
    return window == nullptr || reinterpret_cast<intptr_t>(window) == -1;
}

// _Eliminate@8 with this group sets the zoom of the game view; the second argument is then a float
// (PackFloatBits): above 1 is stored as 1, below 1 enlarges the view's centre.
inline constexpr int32_t kZoomGroup = -444;

// @Blit@40 draw types; exactly one per call.
enum BlitType : int32_t {
    kBlitOpaque = 0,
    kBlitKeyed = 1,          // black transparent
    kBlitSilhouette = 2,     // halves the destination under the image
    kBlitTranslucent = 4,    // parameter: alpha 2-254 keyed, 1002-1254 unkeyed
    kBlitTinted = 8,         // parameter: colour, 0x808080 = unchanged
    kBlitAdditive = 16,
    kBlitBrightness = 32,
    kBlitShadow = 64,        // parameter: sun direction 0-255, 128 = straight down
    kBlitRipple = 128,       // parameter: phase
    kBlitDissolve = 256,     // parameter: pattern level in the low 4 bits
    kBlitInverted = 512,
    kBlitAverageColour = 1024,  // draws nothing; returns the image's average colour
    kBlitCheckLocks = 2048,     // draws nothing; checks that back buffer and image can be locked
    kBlitWaveSmall = 4096,      // parameter: phase as a float (PackFloatBits)
    kBlitWaveLarge = 8192,      // parameter: phase as a float (PackFloatBits)
    kBlitDarken = 16384,
};
// Alpha values of kBlitTranslucent at and above this are unkeyed (every pixel blended).
inline constexpr int32_t kTranslucentUnkeyedBase = 1000;

// @StretchBlit@44 flags.
inline constexpr int32_t kStretchKeyed = 1;

// @DrawPC2@36 draw types.
enum SpriteDrawType : int32_t {
    kSpritePlain = 0,
    kSpriteTinted = 1,  // parameter: colour 0x00RRGGBB, 0x808080 = unchanged
    kSpriteMatrix = 2,  // parameter: pointer to a ColourMatrix; null = identity on both (additive)
};

// The parameter of @DrawPC2@36 is a colour for one type and a pointer for another, so it is as wide
// as a pointer.
inline intptr_t SpriteParameter(uint32_t colour) { return static_cast<intptr_t>(colour); }
inline intptr_t SpriteParameter(const ColourMatrix* matrix) { return reinterpret_cast<intptr_t>(matrix); }

// @GetPC2FrameReference@20 queries. Frame i of the ranged queries is query - base, below the next base.
inline constexpr int32_t kFrameQueryCount = 0;           // writes the frame count (int32_t)
inline constexpr int32_t kFrameQuerySecondValue = 1;     // writes the record's second value (int32_t)
inline constexpr int32_t kFrameQueryValues = 1000;       // writes a FrameValues
inline constexpr int32_t kFrameQueryFirstShort = 11000;  // writes the frame's first int16_t
inline constexpr int32_t kFrameQuerySecondShort = 21000; // writes the frame's second int16_t
inline constexpr int32_t kFrameQueryThirdShort = 31000;  // writes the frame's third int16_t

// Font slots of _feCreateFont@16 and _feKillFont@4 are 0 to kFontSlotCount - 1.
inline constexpr int32_t kFontSlotCount = 16;

// Text alignment codes (horizontal: start = left; vertical: start = top).
enum TextAlignment : int32_t {
    kAlignStart = -1,
    kAlignCentre = 0,
    kAlignEnd = 1,
};

// _feDrawText@40 draws nothing for this colour.
inline constexpr int32_t kNoTextColour = -777;

// An 8-bit text whose first byte is this carries a 16-bit charset in bytes 1-2 and a zero-terminated
// UTF-16 text from byte 3 on.
inline constexpr uint8_t kUtf16TextMarker = 3;

// First argument of _lbAdditive@32; any other code changes nothing.
inline constexpr int32_t kLightLayerAdditive = 5000;
inline constexpr int32_t kLightLayerTranslucent = 5001;

// Particle textures are image group 0, numbers 150 + texture number.
inline constexpr int32_t kParticleTextureCount = 30;

// ---------------------------------------------------------------------------------------------------
// Function types. Results marked "no meaning" are whatever the driver leaves; callers ignore them.

// Start and presentation.

// "_InitGraphicsEngine@20": mode (kDisplayModeWindowed / kDisplayModeFullScreen), width and height
// by pointer, system-memory flag, window title (ignored by our driver). Returns the main window.
using InitGraphicsEngineFn = platform::WindowHandle (*)(int32_t* mode, int32_t* width, int32_t* height,
                                                       int32_t systemMemory, const char* title);
// "_UnloadGraphicsEngine@0": releases everything; 1.
using UnloadGraphicsEngineFn = int32_t (*)();
// "_WindowAuth@8": the client passes its window title and 0; no effect; 1.
using WindowAuthFn = int32_t (*)(const char* title, int32_t reserved);
// "_UpdateViewport@0": presents the frame and runs cache maintenance; 90.
using UpdateViewportFn = int32_t (*)();
// "_ClearViewport@0": fills the back buffer with colour 0; 0 or the last device error.
using ClearViewportFn = int32_t (*)();
// "_PushClipRegion@8": sets the clip extent (one level); returns the width.
using PushClipRegionFn = int32_t (*)(int32_t clipWidth, int32_t clipHeight);
// "_PopClipRegion@0": restores the clip extent to the display size.
using PopClipRegionFn = void (*)();
// "_Eliminate@8": releases image (group, number); with kZoomGroup the second argument is the zoom
// as a float (PackFloatBits). 0.
using EliminateFn = int32_t (*)(int32_t group, int32_t numberOrZoomBits);
// "_GetUnicodeBuffer@4": copies out and empties the typed characters; returns the charset.
using GetUnicodeBufferFn = int32_t (*)(UnicodeBuffer* buffer);
// "_Screenshot@0": records the frame being composed to the next numbered screenshot file.
using ScreenshotFn = void (*)();
// "_SelectDecayRate@4": no effect.
using SelectDecayRateFn = void (*)(int32_t rate);

// Blitters.

// "@Blit@40": draws the source rectangle of image (group, number) at (x, y) with a BlitType.
// 0 when handled, -1 when nothing was drawn; kBlitAverageColour returns a colour. The parameter
// carries a float for the wave types (PackFloatBits).
using BlitFn = int32_t (*)(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                           int32_t sourceY, int32_t group, int32_t number, int32_t type, int32_t parameter);
// "_BlitFG@40": ten values, no effect; 0.
using BlitFGFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                             int32_t, int32_t);
// "_MouseAPIForegroundDraw@40": ten values, no effect; 0.
using MouseAPIForegroundDrawFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                             int32_t, int32_t, int32_t, int32_t);
// "@StretchBlit@44": stretches the source rectangle onto the destination; flags kStretchKeyed for
// colour keying. The device result when a copy was attempted, else no meaning.
using StretchBlitFn = int32_t (*)(int32_t x, int32_t y, int32_t width, int32_t height, int32_t sourceX,
                                  int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, int32_t group,
                                  int32_t number, int32_t flags);
// "_FilledBox@20": 1 when filled, 0 when entirely outside the clip extent.
using FilledBoxFn = int32_t (*)(int32_t x, int32_t y, int32_t width, int32_t height, uint32_t colour);
// "@BlitSuper3D@44": queues a depth-sorted textured quad for the end of the frame; 0 when queued or
// the type is not one it knows, -1 when the image is missing.
using BlitSuper3DFn = int32_t (*)(int32_t x, int32_t y, int32_t ignored, int32_t width, int32_t height,
                                  int32_t sourceX, int32_t sourceY, int32_t group, int32_t number,
                                  int32_t type, int32_t parameter);

// Sprites and images.

// "@DrawPC2@36": draws frame `frame` of sprite (first, second, name) with a SpriteDrawType; `sink`
// moves it down and cuts it off at its nominal foot line. 0 when the sprite cannot be loaded.
using DrawPC2Fn = int32_t (*)(int32_t x, int32_t y, int32_t first, int32_t second, const char* name,
                              int32_t frame, int32_t drawType, intptr_t parameter, int32_t sink);
// "@GetPC2FrameReference@20": answers a kFrameQuery* into `output`; 1 for the count and the second
// value, otherwise 0 (also when the record is missing). `output` must hold what the query writes.
using GetPC2FrameReferenceFn = int32_t (*)(int32_t first, int32_t second, const char* name, int32_t query,
                                           void* output);
// "@EliminatePC2@12": removes the sprite from the sprite cache.
using EliminatePC2Fn = void (*)(int32_t first, int32_t second, const char* name);
// "@EliminatePC2Ext@8": removes one sprite-cache node from its bucket list; both are the driver's
// own opaque records.
using EliminatePC2ExtFn = void (*)(void* node, void* bucket);
// "@Ensure@8": 1 when the image is loaded, 0 when missing or still being read.
using EnsureFn = int32_t (*)(int32_t group, int32_t number);

// Text.

// "_feCreateFont@16": face name ("_charset:face" for a charset font), size in points, bold and
// italic flags (0/1). Returns the slot; 0 also when no slot is free.
using FeCreateFontFn = int32_t (*)(const char* face, int32_t points, int32_t bold, int32_t italic);
// "_feKillFont@4": 1; 0 for a slot outside 0 to kFontSlotCount - 1.
using FeKillFontFn = int32_t (*)(int32_t slot);
// "_feQueryTextWidth@12": width in pixels; multi-line measures the widest line.
using FeQueryTextWidthFn = int32_t (*)(const char* text, int32_t slot, int32_t multiLine);
// "_feQueryTextHeight@12": height in pixels; multi-line counts lines times the line height.
using FeQueryTextHeightFn = int32_t (*)(const char* text, int32_t slot, int32_t multiLine);
// "_feQueryTextSizeU@8": extent of a UTF-16 text in the charset font of `charset`.
using FeQueryTextSizeUFn = TextSize (*)(const char16_t* text, int32_t charset);
// "_feGetFontHandle@4": the driver's font for a charset, opaque to callers; null when none.
using FeGetFontHandleFn = void* (*)(int32_t charset);
// "_feDrawText@40": alignments are TextAlignment codes, colour 0x00RRGGBB (kNoTextColour draws
// nothing). 1 after drawing, 0 for an empty text or kNoTextColour.
using FeDrawTextFn = int32_t (*)(const char* text, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t slot, int32_t horizontalAlignment, int32_t verticalAlignment,
                                 int32_t wordWrap, int32_t colour);
// "_feDrawTextS@40": ten values, no effect; 0.
using FeDrawTextSFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                                  int32_t, int32_t);
// "_TextBatch@24": open (1) a batch clipped to the rectangle with a font slot, or close it (0).
// 1, or 0 when the clip cannot be set.
using TextBatchFn = int32_t (*)(int32_t left, int32_t right, int32_t top, int32_t bottom, int32_t slot,
                                int32_t open);
// "_TextBlitter@44": draws into the rectangle read through the four pointers (colour 0x00BBGGRR);
// with `measure` it draws nothing and writes the needed rectangle back. Returns the drawn height,
// or with `measure` the new bottom. `length` -1 means zero-terminated.
using TextBlitterFn = int32_t (*)(const char* text, int32_t length, int32_t* left, int32_t* right,
                                  int32_t* top, int32_t* bottom, int32_t verticalAlignment,
                                  int32_t horizontalAlignment, uint32_t colour, int32_t wordWrap,
                                  int32_t measure);
// "_TextBlitterU@44": as _TextBlitter@44 for UTF-16 text, drawn at (left, top); with `measure` sets
// right and bottom from the text's extent. The tenth value is ignored. No meaning.
using TextBlitterUFn = int32_t (*)(const char16_t* text, int32_t length, int32_t* left, int32_t* right,
                                   int32_t* top, int32_t* bottom, int32_t verticalAlignment,
                                   int32_t horizontalAlignment, uint32_t colour, int32_t ignored,
                                   int32_t measure);

// Light blending and particles.

// "_lbEnable@8": builds the light grid (the size is ignored: the grid fits a 640-pixel view).
using LbEnableFn = void (*)(int32_t width, int32_t height);
// "_lbDisable@0": frees the grid.
using LbDisableFn = void (*)();
// "_lbRetrieveGridSize@0": number of nodes; 0 before _lbEnable@8.
using LbRetrieveGridSizeFn = int32_t (*)();
// "_lbRetrieveGridRC@4": writes every node, in order, into an array of that many nodes.
using LbRetrieveGridRCFn = void (*)(LightGridNode* nodes);
// "_lbAssignColors@4": one colour per node, in node order; returns the node count.
using LbAssignColorsFn = int32_t (*)(const uint32_t* colours);
// "_lbSetTOD@16": every base colour becomes (r << 16) | (g << 8) | b, which it returns.
using LbSetTODFn = uint32_t (*)(int32_t ignored, int32_t red, int32_t green, int32_t blue);
// "_lbAdditive@32": colours (one per node) for the layer kLightLayerAdditive or
// kLightLayerTranslucent, drawn in this frame only; 0.
using LbAdditiveFn = int32_t (*)(int32_t layer, const uint32_t* colours, int32_t, int32_t, int32_t,
                                 int32_t, int32_t, int32_t);
// "_lbProcess@24": moves the grid to the absolute offset and draws light, layers and particles; 0.
using LbProcessFn = int32_t (*)(int32_t offsetX, int32_t offsetY, int32_t, int32_t, int32_t, int32_t);
// "_lbParticle@32": queues a particle (colour 0xAARRGGBB, texture 0 to kParticleTextureCount - 1)
// for the next _lbProcess@24; 0 when the 3D features are off.
using LbParticleFn = int32_t (*)(float x, float y, uint32_t colour, float halfSize, int32_t texture, int32_t,
                                 int32_t, int32_t);
// "_lbClean@16": four values, no effect; 0.
using LbCleanFn = int32_t (*)(int32_t, int32_t, int32_t, int32_t);

// ---------------------------------------------------------------------------------------------------
// Export names.

inline constexpr DriverExport<InitGraphicsEngineFn> kInitGraphicsEngine{"_InitGraphicsEngine@20"};
inline constexpr DriverExport<UnloadGraphicsEngineFn> kUnloadGraphicsEngine{"_UnloadGraphicsEngine@0"};
inline constexpr DriverExport<WindowAuthFn> kWindowAuth{"_WindowAuth@8"};
inline constexpr DriverExport<BlitFn> kBlit{"@Blit@40"};
inline constexpr DriverExport<BlitFGFn> kBlitFG{"_BlitFG@40"};
inline constexpr DriverExport<StretchBlitFn> kStretchBlit{"@StretchBlit@44"};
inline constexpr DriverExport<DrawPC2Fn> kDrawPC2{"@DrawPC2@36"};
inline constexpr DriverExport<GetPC2FrameReferenceFn> kGetPC2FrameReference{"@GetPC2FrameReference@20"};
inline constexpr DriverExport<FilledBoxFn> kFilledBox{"_FilledBox@20"};
inline constexpr DriverExport<TextBlitterFn> kTextBlitter{"_TextBlitter@44"};
inline constexpr DriverExport<TextBlitterUFn> kTextBlitterU{"_TextBlitterU@44"};
inline constexpr DriverExport<TextBatchFn> kTextBatch{"_TextBatch@24"};
inline constexpr DriverExport<GetUnicodeBufferFn> kGetUnicodeBuffer{"_GetUnicodeBuffer@4"};
inline constexpr DriverExport<FeCreateFontFn> kFeCreateFont{"_feCreateFont@16"};
inline constexpr DriverExport<FeKillFontFn> kFeKillFont{"_feKillFont@4"};
inline constexpr DriverExport<FeDrawTextFn> kFeDrawText{"_feDrawText@40"};
inline constexpr DriverExport<FeQueryTextWidthFn> kFeQueryTextWidth{"_feQueryTextWidth@12"};
inline constexpr DriverExport<FeQueryTextHeightFn> kFeQueryTextHeight{"_feQueryTextHeight@12"};
inline constexpr DriverExport<FeQueryTextSizeUFn> kFeQueryTextSizeU{"_feQueryTextSizeU@8"};
inline constexpr DriverExport<UpdateViewportFn> kUpdateViewport{"_UpdateViewport@0"};
inline constexpr DriverExport<ClearViewportFn> kClearViewport{"_ClearViewport@0"};
inline constexpr DriverExport<PushClipRegionFn> kPushClipRegion{"_PushClipRegion@8"};
inline constexpr DriverExport<PopClipRegionFn> kPopClipRegion{"_PopClipRegion@0"};
inline constexpr DriverExport<EliminateFn> kEliminate{"_Eliminate@8"};
inline constexpr DriverExport<ScreenshotFn> kScreenshot{"_Screenshot@0"};
inline constexpr DriverExport<LbEnableFn> kLbEnable{"_lbEnable@8"};
inline constexpr DriverExport<LbDisableFn> kLbDisable{"_lbDisable@0"};
inline constexpr DriverExport<LbAdditiveFn> kLbAdditive{"_lbAdditive@32"};
inline constexpr DriverExport<LbProcessFn> kLbProcess{"_lbProcess@24"};
inline constexpr DriverExport<LbAssignColorsFn> kLbAssignColors{"_lbAssignColors@4"};
inline constexpr DriverExport<LbRetrieveGridSizeFn> kLbRetrieveGridSize{"_lbRetrieveGridSize@0"};
inline constexpr DriverExport<LbRetrieveGridRCFn> kLbRetrieveGridRC{"_lbRetrieveGridRC@4"};
inline constexpr DriverExport<LbParticleFn> kLbParticle{"_lbParticle@32"};
inline constexpr DriverExport<MouseAPIForegroundDrawFn> kMouseAPIForegroundDraw{"_MouseAPIForegroundDraw@40"};
inline constexpr DriverExport<SelectDecayRateFn> kSelectDecayRate{"_SelectDecayRate@4"};
inline constexpr DriverExport<LbCleanFn> kLbClean{"_lbClean@16"};
inline constexpr DriverExport<LbSetTODFn> kLbSetTOD{"_lbSetTOD@16"};

inline constexpr DriverExport<BlitSuper3DFn> kBlitSuper3D{"@BlitSuper3D@44"};
inline constexpr DriverExport<EliminatePC2Fn> kEliminatePC2{"@EliminatePC2@12"};
inline constexpr DriverExport<EliminatePC2ExtFn> kEliminatePC2Ext{"@EliminatePC2Ext@8"};
inline constexpr DriverExport<EnsureFn> kEnsure{"@Ensure@8"};
inline constexpr DriverExport<FeGetFontHandleFn> kFeGetFontHandle{"_feGetFontHandle@4"};
inline constexpr DriverExport<FeDrawTextSFn> kFeDrawTextS{"_feDrawTextS@40"};
// The display library is offered the driver text callback under this undecorated name as well.
inline constexpr DriverExport<ChatFn> kDisplayChat{"chat"};

// ---------------------------------------------------------------------------------------------------
// Tables.

// The entries the client binds from the display library, in binding order.
inline constexpr DriverEntry kDisplayEntries[] = {
    Entry(kInitGraphicsEngine, EntryUse::kTested),
    Entry(kUnloadGraphicsEngine, EntryUse::kTested),
    Entry(kWindowAuth, EntryUse::kTested),
    Entry(kBlit, EntryUse::kRequired),
    Entry(kBlitFG, EntryUse::kRequired),
    Entry(kStretchBlit, EntryUse::kRequired),
    Entry(kDrawPC2, EntryUse::kRequired),
    Entry(kGetPC2FrameReference, EntryUse::kRequired),
    Entry(kFilledBox, EntryUse::kPartlyTested),  // one caller tests, the others do not
    Entry(kTextBlitter, EntryUse::kRequired),
    Entry(kTextBlitterU, EntryUse::kRequired),
    Entry(kTextBatch, EntryUse::kRequired),
    Entry(kGetUnicodeBuffer, EntryUse::kRequired),
    Entry(kFeCreateFont, EntryUse::kTested),  // absent: the three interface fonts stay 0
    Entry(kFeKillFont, EntryUse::kTested),
    Entry(kFeDrawText, EntryUse::kRequired),
    Entry(kFeQueryTextWidth, EntryUse::kRequired),
    Entry(kFeQueryTextHeight, EntryUse::kRequired),
    Entry(kFeQueryTextSizeU, EntryUse::kRequired),
    Entry(kUpdateViewport, EntryUse::kRequired),
    Entry(kClearViewport, EntryUse::kRequired),
    Entry(kPushClipRegion, EntryUse::kRequired),
    Entry(kPopClipRegion, EntryUse::kRequired),
    Entry(kEliminate, EntryUse::kRequired),
    Entry(kScreenshot, EntryUse::kRequired),
    Entry(kLbEnable, EntryUse::kTested),
    Entry(kLbDisable, EntryUse::kTested),
    Entry(kLbAdditive, EntryUse::kRequired),
    Entry(kLbProcess, EntryUse::kTested),
    Entry(kLbAssignColors, EntryUse::kTested),
    Entry(kLbRetrieveGridSize, EntryUse::kTested),
    Entry(kLbRetrieveGridRC, EntryUse::kTested),
    Entry(kLbParticle, EntryUse::kRequired),
    Entry(kMouseAPIForegroundDraw, EntryUse::kNeverCalled),
    Entry(kSelectDecayRate, EntryUse::kNeverCalled),
    Entry(kLbClean, EntryUse::kNeverCalled),
    Entry(kLbSetTOD, EntryUse::kNeverCalled),
};

// Further entries of our display driver that the client does not bind; "chat" is looked up with
// _chat@4 right after loading and called with the text callback when present.
inline constexpr DriverEntry kDisplayOtherEntries[] = {
    Entry(kBlitSuper3D, EntryUse::kNotBound),
    Entry(kEliminatePC2, EntryUse::kNotBound),
    Entry(kEliminatePC2Ext, EntryUse::kNotBound),
    Entry(kEnsure, EntryUse::kNotBound),
    Entry(kFeGetFontHandle, EntryUse::kNotBound),
    Entry(kFeDrawTextS, EntryUse::kNotBound),
    Entry(kDisplayChat, EntryUse::kTested),
};

}  // namespace drivers
