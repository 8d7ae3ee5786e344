#pragma once

#include <QString>
#include <QStringList>

namespace tolvane {

// The registration-number list of a work area and the entry chosen in it. The main window's
// reset fills it with the store's numbers in store order, so entry i names record i until the
// store changes.
class RegNrChoice {
public:
    const QStringList& list() const { return m_list; }
    int index() const { return m_index; } // -1: none chosen
    QString text() const { return m_index >= 0 && m_index < m_list.size() ? m_list.at(m_index) : QString(); }

    // A new list, with nothing chosen; an empty list empties it.
    void setList(const QStringList& list)
    {
        m_list = list;
        m_index = -1;
    }
    void clearChoice() { m_index = -1; }
    // Chooses entry index (-1: none); false when index is no entry or already chosen.
    bool choose(int index)
    {
        if (index < -1 || index >= m_list.size() || index == m_index)
            return false;
        m_index = index;
        return true;
    }

private:
    QStringList m_list;
    int m_index = -1;
};

} // namespace tolvane
