/// @file Offering back the contents kept by interrupted in-place saves.
#include "app/application/recovery_offer.h"

#include "platform/inplace_copy.h"
#include "platform/message_box.h"

#include <wx/defs.h>

namespace app {

int OfferLeftoverCopies(wxWindow* parent)
{
    int offered = 0;
    for (const platform::LeftoverCopy& copy : platform::FindLeftoverCopies()) {
        if (!copy.complete)
            continue;  // not whole: left on disk for the user, never used or deleted
        ++offered;
        const int answer = platform::ShowMessageBox(kLeftoverCopyOfferId, wxYES_NO | wxCANCEL | wxICON_QUESTION,
                                                    {copy.targetPath, copy.copyPath, copy.targetPath}, parent);
        if (answer == wxYES) {
            std::string why;
            if (!platform::RestoreLeftoverCopy(copy, &why))
                platform::ShowMessageBox(kLeftoverCopyRestoreFailedId, wxOK | wxICON_EXCLAMATION,
                                         {copy.targetPath, why, copy.copyPath}, parent);
        } else if (answer == wxNO) {
            platform::RemoveLeftoverCopy(copy);
        }
    }
    return offered;
}

}  // namespace app
