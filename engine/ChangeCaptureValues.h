#pragma once

#include <QByteArray>
#include <QVariant>

#include <cstddef>
#include <vector>

struct sqlite3_value;

namespace qpn::engine {

// The values the change log's hook keeps for one transaction, as SQLite
// gives them (storage class and bytes), all in one growing store: a batch
// run keeps every asset row it changes until its commit, and a QVariant per
// column cost an allocation per row and per text. Values become QVariants
// only when the entries are built, and only those an entry needs.
class ChangeCaptureValues
{
public:
    // One row's columns before or after a change.
    class Row
    {
    public:
        Row() = default;
        size_t size() const { return m_count; }
        bool empty() const { return m_count == 0; }
        // The value in storage form: qint64, double, QString or null.
        QVariant operator[](size_t column) const;
        QVariant front() const { return (*this)[0]; }

    private:
        friend class ChangeCaptureValues;
        const ChangeCaptureValues *m_values = nullptr;
        size_t m_first = 0;
        size_t m_count = 0;
    };

    // Where the next value goes; a row is the values added from there on.
    size_t next() const { return m_cells.size(); }
    void add(sqlite3_value *value); // nullptr: null
    void repeat(size_t at);         // the value kept at `at` once more
    Row row(size_t first, size_t count) const;
    void clear();

private:
    struct Cell
    {
        int type = 0; // SQLite's storage class
        int bytes = 0;
        union {
            qint64 integer = 0;
            double real;
            qsizetype offset; // of a text in m_text
        };
    };
    QVariant valueAt(size_t at) const;

    std::vector<Cell> m_cells;
    QByteArray m_text;
};

} // namespace qpn::engine
