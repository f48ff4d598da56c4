/*
 * Turns a byte vector into a stream of control bits interleaved with data bytes. The main loop
 * searches for an earlier copy of the bytes at the current position, tries the next position too,
 * then writes a literal or a copy. Earlier positions sit in per-hash linked lists, newest first,
 * and must be entered in ascending order as the output passes them. An object serves one run,
 * since its position and output are never reset.
 */
#pragma once

// The compressor written as plainly as its rules read, for checking the real
// one against: 256 buckets hashed by byte pair XOR, chains of 8192, every
// candidate in the window compared to the end of its agreement, with the
// search's side effects (pruning of entries that left the window) as stated.
// Slow on purpose; never use it for anything but comparing.

#include <cstdint>
#include <vector>

namespace reference {

class Compressor {
public:
    explicit Compressor(const std::vector<uint8_t> &src) : src_(src)
    {
        head_.assign(256, empty);
        chain_.assign(window, empty);
    }

    std::vector<uint8_t> run()
    {
        const int64_t n = size();
        if (n <= 3) {
            for (int64_t i = 0; i < n; ++i)
                literal();
            writeEof();
            return out_;
        }
        insert(0);
        insert(1);
        literal();
        literal();
        while (pos_ < n - 1) {
            int64_t offset = 0;
            const int64_t length = findLongestMatch(offset, false);
            if (length == 0) {
                literal();
                continue;
            }
            int64_t offset2 = 0;
            ++pos_;
            const int64_t length2 = findLongestMatch(offset2, true);
            --pos_;
            // A longer match one byte on wins, unless a short copy would give way to a long one
            // for a gain under 3: length 4 at -100 is kept against 6 at -300, but yields to 7.
            if (length2 > length &&
                !(length >= 2 && length <= 5 && offset >= -256 && offset2 < -256 && length2 - length < 3)) {
                literal();
                continue;
            }
            emit(length, offset);
        }
        if (pos_ < n)
            literal();
        writeEof();
        return out_;
    }

private:
    static constexpr int64_t empty = -1;
    static constexpr int64_t window = 8192;

    int64_t size() const { return static_cast<int64_t>(src_.size()); }
    int hashAt(int64_t p) const { return src_[p] ^ src_[p + 1]; }

    void setBit(int value)
    {
        if (bitPos_ == 0) {
            if (flagPtr_ >= 0)
                out_[flagPtr_] = flag_;
            flagPtr_ = static_cast<int64_t>(out_.size());
            out_.push_back(0);
            bitPos_ = 8;
        }
        // Bits enter at the top and move down, so the first of eight ends up lowest.
        flag_ = static_cast<uint8_t>((flag_ >> 1) | (value ? 0x80 : 0));
        --bitPos_;
    }

    void literal()
    {
        setBit(1);
        out_.push_back(src_[pos_++]);
    }

    void writeEof()
    {
        setBit(0);
        setBit(1);
        // A part-filled control byte is shifted down, which also drops what is left of the
        // previous one: bits 1, 0, 1 with bitPos_ at 5 are stored as 0x05.
        out_[flagPtr_] = static_cast<uint8_t>(flag_ >> bitPos_);
        out_.push_back(0);
        out_.push_back(0);
    }

    void emit(int64_t length, int64_t offset)
    {
        if (length >= 2 && length <= 5 && offset >= -256) {
            setBit(0);
            setBit(0);
            setBit(((length - 2) >> 1) & 1);
            setBit((length - 2) & 1);
            out_.push_back(static_cast<uint8_t>(offset + 256));
        } else if (length == 1 || length == 2) {
            // Too short for a long copy, so one byte goes out as a literal; the search has already
            // entered its position.
            literal();
            return;
        } else if (length <= 9) {
            setBit(0);
            setBit(1);
            // The low three bits hold length - 2, the other thirteen the offset: length 5 at -300
            // gives 0xA3, 0xF6.
            out_.push_back(static_cast<uint8_t>(((offset * 8) & 0xF8) | (length - 2)));
            out_.push_back(static_cast<uint8_t>((offset >> 5) & 0xFF));
        } else {
            if (length > 256)
                length = 256;
            setBit(0);
            setBit(1);
            // Zero in the low three bits marks the form with a length byte.
            out_.push_back(static_cast<uint8_t>((offset * 8) & 0xF8));
            out_.push_back(static_cast<uint8_t>((offset >> 5) & 0xFF));
            out_.push_back(static_cast<uint8_t>(length - 1));
        }
        for (int64_t q = pos_ + 1; q < pos_ + length; ++q)
            insert(q);
        pos_ += length;
    }

    void insert(int64_t q)
    {
        if (q + 1 >= size())
            return;
        const int h = hashAt(q);
        chain_[q % window] = head_[h];
        head_[h] = q;
    }

    int64_t matchLength(int64_t q) const
    {
        int64_t k = 0;
        while (pos_ + k < size() && src_[pos_ + k] == src_[q + k])
            ++k;
        return k;
    }

    int64_t findLongestMatch(int64_t &offset, bool lazy)
    {
        const int64_t p = pos_;
        if (p + 1 >= size())
            return 0;
        const int h = hashAt(p);
        int64_t q = head_[h];
        if (q == empty) {
            if (!lazy)
                insert(p);
            return 0;
        }
        // The head is the newest entry, so when it is out of reach the whole list is.
        if (p - q > window) {
            head_[h] = empty;
            if (!lazy)
                insert(p);
            return 0;
        }
        int64_t best = 0;
        int64_t bestQ = 0;
        while (true) {
            int64_t n = matchLength(q);
            if (p - q == window && n >= 10)
                n = 0; // a length-byte copy 8192 back would be the end marker
            // Equal lengths keep the nearer candidate, but from 256 on a farther one replaces it
            // even when shorter.
            if (n != 0 && (n > best || n >= 256)) {
                best = n;
                bestQ = q;
            }
            const int64_t next = chain_[q % window];
            if (next == empty)
                break;
            if (p - next > window) {
                chain_[q % window] = empty;
                break;
            }
            q = next;
        }
        if (best != 0)
            offset = bestQ - p;
        // Entered only after the walk, because p shares its chain slot with p - 8192, which is
        // still a valid candidate.
        if (!lazy)
            insert(p);
        return best;
    }

    // Held by reference, so the input must outlive the object.
    const std::vector<uint8_t> &src_;
    std::vector<uint8_t> out_;
    std::vector<int64_t> head_;
    std::vector<int64_t> chain_;
    int64_t pos_ = 0;
    int64_t flagPtr_ = -1;
    uint8_t flag_ = 0;
    int bitPos_ = 0;
};

inline std::vector<uint8_t> compress(const std::vector<uint8_t> &src)
{
    return Compressor(src).run();
}

} // namespace reference
