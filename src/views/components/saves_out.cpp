/*
 * Counts writes per name; the end() that brings a name's count to zero removes it and emits ended,
 * and an end() for an unknown name does nothing.
 */
#include "views/components/saves_out.h"

SavesOut& SavesOut::instance() {
    static SavesOut saves;
    return saves;
}

void SavesOut::begin(const QString& name) {
    ++m_out[name];
}

void SavesOut::end(const QString& name) {
    const auto found = m_out.find(name);
    if (found == m_out.end()) return;
    if (--*found > 0) return;
    m_out.erase(found);
    emit ended(name);
}
