#pragma once
#include <QByteArrayView>
#include <QHash>
#include <QMetaType>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace fl {

namespace pages {
// Large runs of memory mapped on their own, in whole huge pages where the system has them:
// written 4 KB at a time, a large list pays a page fault per 4 KB, more than reading it costs.
constexpr std::size_t kHuge = std::size_t(2) << 20;
// `bytes` (a multiple of kHuge) aligned to a huge page; throws std::bad_alloc when refused.
char* map(std::size_t bytes);
void unmap(char* p, std::size_t bytes);
// The bytes mapped so and not yet unmapped, in the whole process: memory the heap's own figures
// (mallinfo) do not count.
std::size_t mappedBytes();

// Mapped for kHuge bytes and more, from the heap below.
template <typename T> struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <typename U> Allocator(const Allocator<U>&) {}
    static bool mapped(std::size_t n) { return n * sizeof(T) >= kHuge; }
    static std::size_t bytes(std::size_t n) { return (n * sizeof(T) + kHuge - 1) / kHuge * kHuge; }
    T* allocate(std::size_t n) {
        return mapped(n) ? reinterpret_cast<T*>(map(bytes(n))) : std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) {
        if (mapped(n)) unmap(reinterpret_cast<char*>(p), bytes(n));
        else std::allocator<T>().deallocate(p, n);
    }
    template <typename U> bool operator==(const Allocator<U>&) const { return true; }
};
} // namespace pages

// The rows of a query kept compactly: each row is one run of bytes in a few large blocks (a null
// bitmap, fixed-width numbers and dates, then texts and decimals with their end offsets), turned
// into QVariants only when a value is asked for. The QVariants are those Qt's PostgreSQL driver
// gives under the high-precision policy: numeric as its text, int8 as qulonglong when not
// negative, dates and times as Qt's ISO parser reads them, date-times in local time.
// A row whose values do not have the column's own types (an edit buffer holding something else
// in a computed column) is kept as it is, as QVariants.
class RowStore {
public:
    using Row = QVector<QVariant>;

    RowStore() = default;
    RowStore(RowStore&&) noexcept = default;
    RowStore& operator=(RowStore&&) noexcept = default;
    RowStore(const RowStore&) = delete;
    RowStore& operator=(const RowStore&) = delete;

    // The columns by their server type oids; drops every row.
    void setColumns(const QVector<int>& pgTypes);
    int columnCount() const { return int(m_kinds.size()); }
    // The type Qt's driver gives a column of this server type (also the type of its NULLs).
    static QMetaType metaTypeOf(int pgType);

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void clear();

    QVariant value(int row, int col) const;
    // A text or Boolean value as held, without making a QVariant of it (a filter asks this of
    // every row): `text` holds the UTF-8 that value() would decode. Other means: ask value().
    struct Held {
        enum Kind { Other, Null, Text, Bool } kind = Other;
        QByteArrayView text;
        bool flag = false;
    };
    Held held(int row, int col) const;
    // A time or time-with-zone value as the server wrote it ("24:00:00", "10:00:00.9999+02"), which
    // its QTime cannot tell; a null view when the row holds it otherwise (NULL, a value set here).
    QByteArrayView serverText(int row, int col) const;
    Row row(int r) const;
    void push_back(const Row& values);
    // `serverTexts` (column, text) keeps some time columns as the server wrote them.
    void replace(int r, const Row& values, const QHash<int, QByteArray>& serverTexts = {});
    void removeAt(int r);
    // One value of a held row; a fixed-width one of the column's own type is written in place.
    void setValue(int r, int col, const QVariant& v);
    // Keeps the rows for which `keep(r)` is true (asked once per row, in order), in their order.
    void keepIf(const std::function<bool(int)>& keep);
    // Moves a row to another position; the rows between shift by one.
    void move(int from, int to);

    // One row as the server sent it in text form: values[i] null for SQL NULL.
    void appendText(const char* const* values, const int* lengths);

private:
    // ServerTime: the server's text, read as a QTime only when asked
    enum class Kind : std::uint8_t { Text, Bool, Int32, Int64, Double, Numeric, Date, ServerTime, Timestamp, TimestampTz, Bytes };
    // One value on its way into a row.
    struct Cell {
        bool null = true;
        std::int64_t bits = 0;
        double real = 0;
        const char* data = nullptr;
        std::size_t size = 0;
        bool hex = false;  // data is bytea hex text, decoded while the row is written
        char packed[16];
    };
    static bool isFixed(Kind k) { return k != Kind::Text && k != Kind::Numeric && k != Kind::Bytes && k != Kind::ServerTime; }
    // The bytes of a variable-width value of a row in the compact form.
    QByteArrayView varBytes(const char* row, int col) const;
    const char* encode(std::vector<Cell>& cells);
    static void writeFixed(Kind k, const Cell& x, char* at);
    bool encodeVariant(int col, const QVariant& v, Cell& c, std::vector<QByteArray>& keep) const;
    void encodeText(int col, const char* p, int len, Cell& c, std::vector<QByteArray>& keep) const;
    const char* storeRow(const Row& values, const QHash<int, QByteArray>& serverTexts = {});
    char* allocate(std::size_t n);

    std::vector<Kind> m_kinds;
    std::vector<QMetaType> m_types;
    std::vector<int> m_fixedOffset;  // per column: offset in the fixed area, or index among the variable ones
    int m_fixedSize = 0;
    int m_varCount = 0;
    int m_bitmapSize = 0;

    // Blocks of the largest size are mapped (pages::map).
    struct BlockRelease {
        std::size_t mapped = 0;  // the mapping's length; 0 for a block from the heap
        void operator()(char* p) const;
    };
    std::vector<const char*, pages::Allocator<const char*>> m_rows;
    std::vector<std::unique_ptr<char, BlockRelease>> m_blocks;
    char* m_free = nullptr;
    std::size_t m_left = 0;
    std::size_t m_nextBlock = 0;
    std::vector<std::unique_ptr<Row>> m_boxed;
    std::vector<Cell> m_scratch;
    std::vector<QByteArray> m_keep;
};

// Exposed for tests: how a server time "hh:mm:ss[.ffffff]" reads as milliseconds of the day,
// rounded as Qt's ISO parser rounds it; -1 when it is not of that form. `carryPastMidnight`
// lets 23:59:59.9999 roll over to 86,400,000 (a date-time's next day) instead of clipping.
int isoTimeMsecs(const char* p, int len, bool carryPastMidnight);

} // namespace fl
