#include "Dictionary.h"

#include "TextOrder.h"

namespace {
constexpr qint32 freeSlot = -1;
}

std::size_t Dictionary::slotFor(QStringView key, std::size_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    std::size_t i = hash & mask;
    while (m_slots[i] != freeSlot
           && (m_entries[size_t(m_slots[i])].hash != hash || !TextOrder::equal(m_entries[size_t(m_slots[i])].key, key)))
        i = (i + 1) & mask;
    return i;
}

qsizetype Dictionary::find(QStringView key) const
{
    return m_slots.empty() ? -1 : m_slots[slotFor(key, TextOrder::hash(key))];
}

void Dictionary::assign(const QString &key, const QString &value)
{
    // Keep the table at most half full so probe runs stay short.
    if (size_t(count() + 1) * 2 > m_slots.size()) {
        m_slots.assign(m_slots.empty() ? 64 : m_slots.size() * 2, freeSlot);
        const std::size_t mask = m_slots.size() - 1;
        for (qsizetype entry = 0; entry < count(); ++entry) {
            std::size_t i = m_entries[size_t(entry)].hash & mask;
            while (m_slots[i] != freeSlot)
                i = (i + 1) & mask;
            m_slots[i] = qint32(entry);
        }
    }
    const std::size_t hash = TextOrder::hash(key);
    const std::size_t slot = slotFor(key, hash);
    if (m_slots[slot] != freeSlot) {
        m_entries[size_t(m_slots[slot])].value = value;
        return;
    }
    m_slots[slot] = qint32(count());
    m_entries.push_back({key, value, hash});
}

QString Dictionary::lookup(QStringView key, const QString &fallback) const
{
    const qsizetype entry = find(key);
    return entry >= 0 ? m_entries[size_t(entry)].value : fallback;
}
