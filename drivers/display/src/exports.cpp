// The export table of Q_DDraw2: every entry under its exact decorated name.
#include <type_traits>

#include "blit_entries.h"
#include "entries.h"
#include "light_entries.h"
#include "text_entries.h"
#include "textured_quads.h"
#include "platform/exports.h"

namespace {

// Address turns each entry into the untyped pointer the table stores, with the function type
// deduced per entry, so one helper serves every signature. Whoever looks an entry up must cast it
// back to exactly the type asserted below, because calling a function through a different function
// type is undefined behaviour.
template <typename Function>
void* Address(Function function) {
    // Converting a function pointer to void* is a cast the language leaves to the implementation;
    // the table depends on the platform letting the address come back unchanged when it is cast to
    // the function type again.
    return reinterpret_cast<void*>(function);
}

// Each entry is checked against the function type the client binds it with.
using namespace drivers;
// decltype of an entry's address gives the exact pointer type, with return type and every
// parameter. So if a declaration in entries.h drifts from the type the client binds with, even by
// one signedness or one pointer level, the build stops here and the mismatch never reaches a
// running client.
static_assert(std::is_same_v<decltype(&display::InitGraphicsEngine), InitGraphicsEngineFn>);
static_assert(std::is_same_v<decltype(&display::UnloadGraphicsEngine), UnloadGraphicsEngineFn>);
static_assert(std::is_same_v<decltype(&display::WindowAuth), WindowAuthFn>);
static_assert(std::is_same_v<decltype(&display::UpdateViewport), UpdateViewportFn>);
static_assert(std::is_same_v<decltype(&display::ClearViewport), ClearViewportFn>);
static_assert(std::is_same_v<decltype(&display::PushClipRegion), PushClipRegionFn>);
static_assert(std::is_same_v<decltype(&display::PopClipRegion), PopClipRegionFn>);
// The entry exported as Eliminate is ForgetImageOrSetZoom. Its second argument is read either as
// an image number or as zoom bits, so both uses must keep to the one EliminateFn signature.
static_assert(std::is_same_v<decltype(&display::ForgetImageOrSetZoom), EliminateFn>);
static_assert(std::is_same_v<decltype(&display::GetUnicodeBuffer), GetUnicodeBufferFn>);
static_assert(std::is_same_v<decltype(&display::SelectDecayRate), SelectDecayRateFn>);
// The same ten-argument function that returns 0 answers BlitFG, MouseAPIForegroundDraw and
// FeDrawTextS. These three asserts hold only while all three client types are identical; if one of
// them changes, that entry needs a function of its own.
static_assert(std::is_same_v<decltype(&display::IgnoredTenValues), BlitFGFn>);
static_assert(std::is_same_v<decltype(&display::IgnoredTenValues), MouseAPIForegroundDrawFn>);
static_assert(std::is_same_v<decltype(&display::DrawPC2), DrawPC2Fn>);
static_assert(std::is_same_v<decltype(&display::GetPC2FrameReference), GetPC2FrameReferenceFn>);
static_assert(std::is_same_v<decltype(&display::EliminatePC2), EliminatePC2Fn>);
static_assert(std::is_same_v<decltype(&display::EliminatePC2Ext), EliminatePC2ExtFn>);
static_assert(std::is_same_v<decltype(&display::Ensure), EnsureFn>);
// Driver type and name are the entries the client can use to identify a driver, so their types are
// checked like the drawing entries.
static_assert(std::is_same_v<decltype(&display::GetDriverType), InfxGetDriverTypeFn>);
static_assert(std::is_same_v<decltype(&display::GetDriverName), InfxGetDriverNameFn>);
// SetTextCallback only stores the callback in the engine record. InitGraphicsEngine and
// UnloadGraphicsEngine both carry it over when they reset the record, so it can be set before the
// engine starts and stays set across a restart.
static_assert(std::is_same_v<decltype(&display::SetTextCallback), ChatFn>);
// The blit, text, textured-quad and light entries are declared in the other included headers, not
// in entries.h. They are checked here against the same client types all the same.
static_assert(std::is_same_v<decltype(&display::Blit), BlitFn>);
static_assert(std::is_same_v<decltype(&display::StretchBlit), StretchBlitFn>);
static_assert(std::is_same_v<decltype(&display::FilledBox), FilledBoxFn>);
static_assert(std::is_same_v<decltype(&display::FeCreateFont), FeCreateFontFn>);
static_assert(std::is_same_v<decltype(&display::FeKillFont), FeKillFontFn>);
static_assert(std::is_same_v<decltype(&display::FeQueryTextWidth), FeQueryTextWidthFn>);
static_assert(std::is_same_v<decltype(&display::FeQueryTextHeight), FeQueryTextHeightFn>);
static_assert(std::is_same_v<decltype(&display::FeQueryTextSizeU), FeQueryTextSizeUFn>);
static_assert(std::is_same_v<decltype(&display::FeGetFontHandle), FeGetFontHandleFn>);
static_assert(std::is_same_v<decltype(&display::FeDrawText), FeDrawTextFn>);
static_assert(std::is_same_v<decltype(&display::IgnoredTenValues), FeDrawTextSFn>);
static_assert(std::is_same_v<decltype(&display::TextBatch), TextBatchFn>);
static_assert(std::is_same_v<decltype(&display::TextBlitter), TextBlitterFn>);
static_assert(std::is_same_v<decltype(&display::TextBlitterU), TextBlitterUFn>);
// BlitSuper3D is exported whatever the settings say; the Super3D setting is read only into
// engine.depthFeatures at start.
static_assert(std::is_same_v<decltype(&display::BlitSuper3D), BlitSuper3DFn>);
static_assert(std::is_same_v<decltype(&display::Screenshot), ScreenshotFn>);
static_assert(std::is_same_v<decltype(&display::RunSetupProgram), RunSetupProgramFn>);
// The Lb entries work the light grid that UnloadGraphicsEngine releases through ReleaseLight.
static_assert(std::is_same_v<decltype(&display::LbEnable), LbEnableFn>);
static_assert(std::is_same_v<decltype(&display::LbDisable), LbDisableFn>);
static_assert(std::is_same_v<decltype(&display::LbRetrieveGridSize), LbRetrieveGridSizeFn>);
static_assert(std::is_same_v<decltype(&display::LbRetrieveGridRC), LbRetrieveGridRCFn>);
static_assert(std::is_same_v<decltype(&display::LbAssignColors), LbAssignColorsFn>);
static_assert(std::is_same_v<decltype(&display::LbSetTOD), LbSetTODFn>);
static_assert(std::is_same_v<decltype(&display::LbAdditive), LbAdditiveFn>);
static_assert(std::is_same_v<decltype(&display::LbProcess), LbProcessFn>);
static_assert(std::is_same_v<decltype(&display::LbParticle), LbParticleFn>);

}  // namespace

QUORIN_EXPORT_TABLE(
    {drivers::kInfxGetDriverType.name, Address(&display::GetDriverType)},
    {drivers::kInfxGetDriverName.name, Address(&display::GetDriverName)},
    {drivers::kChat.name, Address(&display::SetTextCallback)},
    {drivers::kDisplayChat.name, Address(&display::SetTextCallback)},
    {drivers::kInitGraphicsEngine.name, Address(&display::InitGraphicsEngine)},
    {drivers::kUnloadGraphicsEngine.name, Address(&display::UnloadGraphicsEngine)},
    {drivers::kWindowAuth.name, Address(&display::WindowAuth)},
    {drivers::kUpdateViewport.name, Address(&display::UpdateViewport)},
    {drivers::kClearViewport.name, Address(&display::ClearViewport)},
    {drivers::kPushClipRegion.name, Address(&display::PushClipRegion)},
    {drivers::kPopClipRegion.name, Address(&display::PopClipRegion)},
    {drivers::kEliminate.name, Address(&display::ForgetImageOrSetZoom)},
    {drivers::kGetUnicodeBuffer.name, Address(&display::GetUnicodeBuffer)},
    {drivers::kSelectDecayRate.name, Address(&display::SelectDecayRate)},
    {drivers::kBlitFG.name, Address(&display::IgnoredTenValues)},
    {drivers::kMouseAPIForegroundDraw.name, Address(&display::IgnoredTenValues)},
    {drivers::kDrawPC2.name, Address(&display::DrawPC2)},
    {drivers::kGetPC2FrameReference.name, Address(&display::GetPC2FrameReference)},
    {drivers::kEliminatePC2.name, Address(&display::EliminatePC2)},
    {drivers::kEliminatePC2Ext.name, Address(&display::EliminatePC2Ext)},
    {drivers::kEnsure.name, Address(&display::Ensure)},
    {drivers::kScreenshot.name, Address(&display::Screenshot)},
    {drivers::kRunSetupProgram.name, Address(&display::RunSetupProgram)},
    {drivers::kBlit.name, Address(&display::Blit)},
    {drivers::kStretchBlit.name, Address(&display::StretchBlit)},
    {drivers::kFilledBox.name, Address(&display::FilledBox)},
    {drivers::kBlitSuper3D.name, Address(&display::BlitSuper3D)},
    {drivers::kFeCreateFont.name, Address(&display::FeCreateFont)},
    {drivers::kFeKillFont.name, Address(&display::FeKillFont)},
    {drivers::kFeQueryTextWidth.name, Address(&display::FeQueryTextWidth)},
    {drivers::kFeQueryTextHeight.name, Address(&display::FeQueryTextHeight)},
    {drivers::kFeQueryTextSizeU.name, Address(&display::FeQueryTextSizeU)},
    {drivers::kFeGetFontHandle.name, Address(&display::FeGetFontHandle)},
    {drivers::kFeDrawText.name, Address(&display::FeDrawText)},
    {drivers::kFeDrawTextS.name, Address(&display::IgnoredTenValues)},
    {drivers::kTextBatch.name, Address(&display::TextBatch)},
    {drivers::kTextBlitter.name, Address(&display::TextBlitter)},
    {drivers::kTextBlitterU.name, Address(&display::TextBlitterU)},
    {drivers::kLbEnable.name, Address(&display::LbEnable)},
    {drivers::kLbDisable.name, Address(&display::LbDisable)},
    {drivers::kLbRetrieveGridSize.name, Address(&display::LbRetrieveGridSize)},
    {drivers::kLbRetrieveGridRC.name, Address(&display::LbRetrieveGridRC)},
    {drivers::kLbAssignColors.name, Address(&display::LbAssignColors)},
    {drivers::kLbSetTOD.name, Address(&display::LbSetTOD)},
    {drivers::kLbAdditive.name, Address(&display::LbAdditive)},
    {drivers::kLbProcess.name, Address(&display::LbProcess)},
    {drivers::kLbParticle.name, Address(&display::LbParticle)},
    {"QuorinDisplayFramesPresented", Address(&display::FramesPresented)})
