/*
 * Draws a picture from a login and encodes it as a PNG without an image library. A SHA-1 hash of
 * the login picks the colour and the cells that are on; the pixels are then compressed by Qt and
 * wrapped in PNG chunks, each with its length and checksum.
 */
#include "demo_avatar.h"

#include <QCryptographicHash>
#include <QtEndian>

#include <array>

namespace {

constexpr int cells = 5;
constexpr int cellSide = 12;
constexpr int side = cells * cellSide;

quint32 crc32(const QByteArray& bytes)
{
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> made{};
        for (quint32 n = 0; n < 256; ++n) {
            quint32 c = n;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
            made[n] = c;
        }
        return made;
    }();
    quint32 crc = 0xFFFFFFFFU;
    for (const char byte : bytes)
        crc = table[(crc ^ quint8(byte)) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFU;
}

QByteArray bigEndian(quint32 value)
{
    QByteArray bytes(4, '\0');
    qToBigEndian(value, bytes.data());
    return bytes;
}

QByteArray chunk(const char* type, const QByteArray& data)
{
    const QByteArray typed = QByteArray(type) + data;
    // The length counts the data alone, while the checksum covers the type and the data.
    return bigEndian(quint32(data.size())) + typed + bigEndian(crc32(typed));
}

}

QByteArray demoAvatarPng(const QString& login)
{
    const QByteArray hash = QCryptographicHash::hash(login.toUtf8(), QCryptographicHash::Sha1);
    // The cast keeps bytes above 127 from turning negative, so the ink channels stay between 110
    // and 239.
    const auto at = [&hash](int i) { return quint8(hash[i % hash.size()]); };
    // A light colour on a dark ground, as the application's own colours are.
    const std::array<quint8, 3> ink{quint8(110 + at(0) % 130), quint8(110 + at(1) % 130), quint8(110 + at(2) % 130)};
    const std::array<quint8, 3> ground{28, 30, 34};

    QByteArray pixels;
    pixels.reserve(side * (side * 3 + 1));
    for (int y = 0; y < side; ++y) {
        pixels.append('\0'); // no filter
        for (int x = 0; x < side; ++x) {
            // Mirrors the pattern: cell columns 0 to 4 read hash columns 0, 1, 2, 1, 0.
            const int column = std::min(x / cellSide, cells - 1 - x / cellSide);
            // Bytes 0 to 2 made the colour; the cells use 3 to 17, three a row.
            const bool on = at(3 + (y / cellSide) * 3 + column) % 2 == 0;
            for (int c = 0; c < 3; ++c)
                pixels.append(char(on ? ink[std::size_t(c)] : ground[std::size_t(c)]));
        }
    }

    QByteArray header = bigEndian(side) + bigEndian(side);
    header.append(char(8)); // bits a channel
    header.append(char(2)); // RGB
    header.append(3, '\0'); // deflate, adaptive filters, no interlace
    // qCompress writes a zlib stream after four bytes of length.
    const QByteArray deflated = qCompress(pixels).mid(4);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", deflated) + chunk("IEND", {});
}
