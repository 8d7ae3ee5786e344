#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace tolvane {

// One transaction of an export: every file of the source folder whose extension is its number.
struct TTransaktion {
    QString TrNrText;         // the chosen file's extension, at most 10 characters
    qint32 TrNr = 0;          // TrNrText as a number
    QStringList TrDateinamen; // bare names, sorted; shown in lbExpQuelle and used for the copies
    QStringList TrDateien;    // source folder + the same names, in the same order; packed
    QString TrName;           // "t-" + registration number + "-" + TrNrText
    // Entries of the source folder with the transaction's extension whose names are not valid text,
    // as full paths in bytes. No listing shows them and they can be neither packed nor copied, so
    // the generation refuses the transaction instead of leaving them out.
    QList<QByteArray> undecodablePaths;
};

// The current export selection: the transactions formed from the chosen files.
struct TExport {
    QString ExpRegNr;
    QString ExpDesKey;
    qint32 ExpAnzahl = 0;
    QList<TTransaktion> ExpTransaktionen;
};

} // namespace tolvane
