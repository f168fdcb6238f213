#include "pack_setup/PackLayout.h"

namespace {

constexpr SPackDialogLayout kFishLayout = {352, 180, {
    {kPackPictureId, 9, 12, 82, 42},
    {kPackNameId, 97, 12, 240, 42},
    {kPackSuccessId, 110, 71, 126, 30},
    {kPackSettingsId, 56, 109, 128, 29},
    {kPackExitId, 196, 109, 92, 29},
}};

// The tank's picture is larger and stands at the left, the texts and buttons beside it.
constexpr SPackDialogLayout kTankLayout = {388, 160, {
    {kPackPictureId, 5, 5, 154, 114},
    {kPackNameId, 166, 6, 206, 30},
    {kPackSuccessId, 166, 50, 206, 30},
    {kPackSettingsId, 166, 90, 128, 29},
    {kPackExitId, 302, 90, 72, 29},
}};

}  // namespace

const SPackDialogLayout& PackDialogLayout(EPackLayout layout)
{
  return layout == EPackLayout::Tank ? kTankLayout : kFishLayout;
}
