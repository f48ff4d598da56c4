#pragma once

// Streams token by token: listing the tokens of a well-formed stream, to check
// which forms the compressor chose (the decoders only show the bytes they
// give), and writing a stream from tokens, for streams no compressor writes.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct Token {
    enum Kind { literal, shortCopy, wordCopy, byteCopy } kind;
    uint32_t at; // output position where the token starts
    uint32_t length;
    uint32_t distance;
    uint32_t word; // long copies only
};

inline std::vector<Token> tokensOf(const std::vector<uint8_t> &stream)
{
    size_t next = 0;
    uint32_t flag = 0;
    int bits = 0;
    auto bit = [&] {
        if (bits == 0) {
            flag = stream.at(next++);
            bits = 8;
        }
        const uint32_t b = flag & 1;
        flag >>= 1;
        --bits;
        return b;
    };
    std::vector<Token> tokens;
    uint32_t at = 0;
    for (;;) {
        Token token{Token::literal, at, 1, 0, 0};
        if (bit()) {
            ++next;
        } else if (!bit()) {
            const uint32_t high = bit();
            const uint32_t low = bit();
            token = {Token::shortCopy, at, 2 + 2 * high + low, 256u - stream.at(next++), 0};
        } else {
            const uint32_t word = stream.at(next) | stream.at(next + 1) << 8;
            next += 2;
            if (word == 0)
                return tokens;
            const uint32_t distance = 8192 - (word >> 3);
            if (word & 7)
                token = {Token::wordCopy, at, (word & 7) + 2, distance, word};
            else
                token = {Token::byteCopy, at, stream.at(next++) + 1u, distance, word};
        }
        tokens.push_back(token);
        at += token.length;
    }
}

// Writes a stream token by token; a control byte is placed where its first bit
// is needed, before the data of the token that needs it.
class StreamBuilder {
public:
    StreamBuilder &literal(uint8_t byte)
    {
        bits({1});
        stream_.push_back(byte);
        return *this;
    }
    // Length 2 to 5, distance 1 to 256.
    StreamBuilder &shortCopy(uint32_t length, uint32_t distance)
    {
        bits({0, 0, (length - 2) >> 1, (length - 2) & 1});
        stream_.push_back(static_cast<uint8_t>(256 - distance));
        return *this;
    }
    // The long copy with its length in the word: length 3 to 9, distance 1 to
    // 8192.
    StreamBuilder &wordCopy(uint32_t length, uint32_t distance)
    {
        const uint32_t word = (8192 - distance) << 3 | (length - 2);
        bits({0, 1});
        stream_.insert(stream_.end(), {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8)});
        return *this;
    }
    // The long copy with a length byte: length 1 to 256, distance 1 to 8192.
    StreamBuilder &byteCopy(uint32_t length, uint32_t distance)
    {
        const uint32_t word = (8192 - distance) << 3;
        bits({0, 1});
        stream_.insert(stream_.end(), {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                       static_cast<uint8_t>(length - 1)});
        return *this;
    }
    std::vector<uint8_t> end()
    {
        bits({0, 1});
        stream_.insert(stream_.end(), {0x00, 0x00});
        return stream_;
    }

private:
    void bits(std::initializer_list<uint32_t> values)
    {
        for (uint32_t value : values) {
            if (used_ == 8) {
                control_ = stream_.size();
                stream_.push_back(0);
                used_ = 0;
            }
            stream_[control_] = static_cast<uint8_t>(stream_[control_] | value << used_++);
        }
    }

    std::vector<uint8_t> stream_;
    size_t control_ = 0;
    int used_ = 8;
};
