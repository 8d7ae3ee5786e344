#pragma once

#include "workareas/ArchiveDecryption.h"
#include "workareas/WorkArea.h"

#include <QString>

namespace tolvane::runstatus {

// The one-line status of a work area's last run, in German, as its panel shows it.

// A generation of transaction files for the registration number regNr.
QString generation(const AreaRun& run, const QString& regNr);
// A run over answer files.
QString answerRun(const AreaRun& run);
// A news file created for regNr (Action::Pack), or news files decrypted (Action::Unpack).
QString newsRun(const AreaRun& run, const QString& regNr);

// Why a decryption run ends at a file whose steps ended this way.
AreaRun::Reason reasonOf(ArchiveDecryption::Outcome outcome);

} // namespace tolvane::runstatus
