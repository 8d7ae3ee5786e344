#pragma once

#include <QString>

namespace tolvane {

// What a long-running call works on, for the busy display: the file written or read, the step
// (for example "t-hh10203-4.zip.3des" and "Transaktion 2 von 5"), and whether it encrypts or
// decrypts.
struct BusyActivity {
    QString file;
    QString step;
    bool packing = true;
};

} // namespace tolvane
