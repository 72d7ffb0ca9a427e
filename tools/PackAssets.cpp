// SPDX-License-Identifier: GPL-3.0-or-later
// orvel-pack-assets: packs a folder of images and fonts into the window's asset archive. Each file is stored
// unchanged under its path relative to the folder ("/"-separated), in name order.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{
    constexpr std::uint32_t magic = 0x6f626172; // "obar", little-endian
    // Each name is stored in a fixed 64-byte field, zero-padded.
    constexpr std::size_t slot = 64;

    // Writes the low byte first, so the archive is little-endian whatever the host's byte order.
    void put32 (std::ofstream& out, std::uint32_t v)
    {
        const unsigned char b[4] = { static_cast<unsigned char> (v), static_cast<unsigned char> (v >> 8),
                                     static_cast<unsigned char> (v >> 16), static_cast<unsigned char> (v >> 24) };
        out.write (reinterpret_cast<const char*> (b), 4);
    }

    int fail (const std::string& message)
    {
        std::cerr << "orvel-pack-assets: " << message << std::endl;
        return 1;
    }
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::cerr << "usage: orvel-pack-assets OUTPUT.oba FOLDER" << std::endl;
        return 2;
    }

    const fs::path output = argv[1];
    const fs::path root = argv[2];
    std::error_code error;
    if (! fs::is_directory (root, error))
        return fail (root.string() + " is not a folder");

    struct Entry
    {
        std::string name;
        fs::path file;
        std::uint64_t size;
    };
    std::vector<Entry> entries;
    for (const auto& item : fs::recursive_directory_iterator (root))
    {
        if (! item.is_regular_file())
            continue;
        auto name = fs::relative (item.path(), root).generic_string();
        // A 64-byte name would fill the field with no zero byte after it, so names are capped at
        // 63 bytes.
        if (name.size() >= slot)
            return fail ("asset name longer than 63 bytes: " + name);
        entries.push_back ({ name, item.path(), static_cast<std::uint64_t> (item.file_size()) });
    }
    // Sorting by byte-wise name comparison makes the archive layout independent of the order the
    // directory walk returns files in.
    std::sort (entries.begin(), entries.end(), [] (const Entry& a, const Entry& b) { return a.name < b.name; });

    // The header is 32 bytes (magic, count, 24 reserved), and each entry takes 72 table bytes (64
    // name, 4 offset, 4 size); with 2 entries the first file's data starts at 32 + 144 = 176.
    std::uint64_t position = 32 + 72 * static_cast<std::uint64_t> (entries.size());
    std::vector<std::uint32_t> offsets;
    for (const auto& e : entries)
    {
        offsets.push_back (static_cast<std::uint32_t> (position));
        position += e.size;
        // The limit is checked after each addition, so every stored offset and the archive's end
        // stay below 2^31 and fit the 32-bit fields.
        if (position > 0x7fffffffu)
            return fail ("the archive would exceed 2 GiB");
    }

    // Writing goes to a side file that is renamed only after a successful flush, so an existing
    // output is never left half-written.
    const fs::path temporary = output.string() + ".partial";
    {
        std::ofstream out (temporary, std::ios::binary | std::ios::trunc);
        if (! out)
            return fail ("cannot write " + output.string());

        put32 (out, magic);
        put32 (out, static_cast<std::uint32_t> (entries.size()));
        const char reserved[24] = {};
        out.write (reserved, sizeof (reserved));

        for (const auto& e : entries)
        {
            char name[slot] = {};
            // The copy adds no terminator; the zero-initialised array supplies the padding.
            std::memcpy (name, e.name.data(), e.name.size());
            out.write (name, slot);
        }
        // The table holds three parallel arrays, all names, then all offsets, then all sizes, each
        // in sorted order.
        for (auto o : offsets)
            put32 (out, o);
        for (const auto& e : entries)
            put32 (out, static_cast<std::uint32_t> (e.size));

        for (const auto& e : entries)
        {
            std::ifstream in (e.file, std::ios::binary);
            // Streaming an empty buffer would set the output's failbit and make the final flush
            // check report an error, so empty files are skipped.
            if (e.size > 0)
                out << in.rdbuf();
        }

        if (! out.flush())
            return fail ("cannot write " + output.string());
    }

    fs::rename (temporary, output, error);
    if (error)
        return fail ("cannot write " + output.string() + ": " + error.message());

    std::cout << "packed " << entries.size() << " assets into " << output.string() << std::endl;
    return 0;
}
