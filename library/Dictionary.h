#pragma once

#include <QString>

#include <vector>

// Ordered map from text to text. Keys keep the position and spelling of their first insertion;
// assigning to a present key replaces only its value. Keys compare as TextOrder::equal.
// Keys are never removed.
class Dictionary
{
public:
    struct Entry {
        QString key;
        QString value;
        std::size_t hash; // of the key, kept so that growing the index rehashes no text
    };

    void assign(const QString &key, const QString &value);
    QString lookup(QStringView key, const QString &fallback) const;
    bool contains(QStringView key) const { return find(key) >= 0; }

    qsizetype count() const { return qsizetype(m_entries.size()); }
    const QString &key(qsizetype position) const { return m_entries[size_t(position)].key; }

    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

private:
    qsizetype find(QStringView key) const;
    std::size_t slotFor(QStringView key, std::size_t hash) const; // the key's slot, or the free one it would take

    std::vector<Entry> m_entries;
    std::vector<qint32> m_slots; // open addressing: entry index, or -1 for a free slot
};
