#pragma once

// Lists the tokens of a well-formed stream, to check which forms the
// compressor chose (the decoders only show the bytes they give).

#include <cstdint>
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
