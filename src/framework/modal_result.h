#pragma once

namespace vorna::framework {

// Results of a modal wait, as the module's windows return them from exec(). Closing a window
// without an answer is Cancel.
enum ModalResult : int
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2
};

} // namespace vorna::framework
