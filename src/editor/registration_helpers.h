#pragma once

namespace editor {

class S_Touroku;

// Connects the registration window to its helpers: a double-click on one of
// the nine long fields opens the enlarged editor, one on the barcode field the
// in-store code calculator, and the picture buttons register and delete the
// product's picture.
void hook_up_registration_helpers(S_Touroku* window);

}  // namespace editor
