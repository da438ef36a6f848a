#pragma once

#include <QHash>
#include <QVector>
#include <algorithm>
#include <iterator>

namespace rs {

// The rows of a long list that a grid model keeps: blocks of kBlockRows
// read as the view asks for them, at most kKeptBlocks at a time, the least
// recently used one dropped first. Every model that reads a list in blocks
// keeps its rows here, so they all read and forget alike.
template <class Row>
class BlockCache {
  public:
    static constexpr int kBlockRows = 128;
    static constexpr int kKeptBlocks = 24;

    // Row r, its block read through read(first, count) when it is not kept;
    // null for a row past what its block read gave back (deleted since the
    // list was counted).
    template <class Read>
    Row* row(qsizetype r, Read&& read) {
        const qsizetype b = r / kBlockRows;
        auto it = blocks_.find(b);
        if (it == blocks_.end()) {
            if (blocks_.size() >= kKeptBlocks) {
                auto oldest = std::min_element(
                    blocks_.begin(), blocks_.end(),
                    [](const Block& x, const Block& y) { return x.used < y.used; });
                blocks_.erase(oldest);
            }
            it = blocks_.insert(b, Block{read(b * kBlockRows, qsizetype(kBlockRows)), 0});
        }
        it->used = ++useClock_;
        const qsizetype i = r - b * kBlockRows;
        return i < it->rows.size() ? &it->rows[i] : nullptr;
    }
    // Row r if its block is kept, else null; reads nothing.
    Row* kept(qsizetype r) {
        auto it = blocks_.find(r / kBlockRows);
        if (it == blocks_.end()) return nullptr;
        const qsizetype i = r % kBlockRows;
        return i < it->rows.size() ? &it->rows[i] : nullptr;
    }

    void clear() { blocks_.clear(); }
    // Row r left the list and the rows after it moved up: their blocks are
    // read afresh.
    void dropFrom(qsizetype r) {
        const qsizetype from = r / kBlockRows;
        for (auto it = blocks_.begin(); it != blocks_.end();)
            it = it.key() >= from ? blocks_.erase(it) : std::next(it);
    }

  private:
    struct Block {
        QVector<Row> rows;
        quint64 used = 0;
    };
    QHash<qsizetype, Block> blocks_;
    quint64 useClock_ = 0;
};

}  // namespace rs
