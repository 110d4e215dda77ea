/*
 * Checks which picture addresses in a README count as files of its own repository, and which ref
 * and path they give. Each address is first resolved against the README's folder and then handed
 * to RepoPictures, which answers with a file or with nothing.
 */
#include "markdown/image_address.h"
#include "markdown/repo_pictures.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_pictures_test {

using File = RepoPictures::File;

// Addresses inside the README's folder, and raw addresses on the
// repository's own page, are read as the repository's files, with the token;
// the rest stay remote pictures.
TEST(RepoPictures, OnlyTheRepositorysOwnAddressesAreRepositoryFiles)
{
    // The closing slash matters: without it, resolving a relative address would replace main
    // instead of adding to it.
    const QUrl folder(QStringLiteral("https://") + rawContentHost + QStringLiteral("/octo/tide/main/"));
    const RepoPictures files{folder, GitHub(), QStringLiteral("octo/tide"), QStringLiteral("main"),
        QUrl(QStringLiteral("https://github.com/octo/tide"))};
    // The resolved address is dereferenced unchecked, so each address in the table has to be one
    // that resolves.
    const auto resolved = [&](const char* address) {
        return files.fileOf(*resolveImageURL(QString::fromUtf8(address), folder, QStringLiteral("github.com")));
    };
    const std::optional<File> none;
    // Paths are expected decoded, so a%20b.png gives "a b.png". The ref comes from the address
    // itself: raw/v1.0/ gives v1.0 although the README is on main. A query, another scheme or a
    // different case in the owner's name is enough for no file.
    const struct {
        const char* address;
        std::optional<File> file;
    } cases[] = {
        {"assets/logo.png", File{"main", "assets/logo.png"}},
        {"/docs/a%20b.png", File{"main", "docs/a b.png"}},
        {"docs/../assets/logo.png", File{"main", "assets/logo.png"}},
        {"../../other/repo/main/x.png", none},
        {"../dev/x.png", none},
        {"x.png?token=1", none},
        {"https://cdn.example/x.png", none},
        {"https://github.com/octo/tide/raw/main/assets/logo.png", File{"main", "assets/logo.png"}},
        {"https://github.com/octo/tide/raw/v1.0/docs/a%20b.png", File{"v1.0", "docs/a b.png"}},
        {"https://github.com/octo/tide/blob/main/assets/logo.png", File{"main", "assets/logo.png"}},
        {"https://github.com/octo/tide/raw/main/assets/logo.png?raw=true", none},
        {"https://github.com/octo/tide/raw/main/../../../other/tide/raw/main/x.png", none},
        {"https://github.com/octo/tide/raw/main/", none},
        {"https://github.com/octo/tide/raw/main", none},
        {"https://github.com/octo/tide2/raw/main/x.png", none},
        {"https://github.com/Octo/tide/raw/main/x.png", none},
        {"https://github.com/octo/other/raw/main/x.png", none},
        {"https://github.example/octo/tide/raw/main/x.png", none},
        {"http://github.com/octo/tide/raw/main/x.png", none},
        {"https://raw.githubusercontent.com/octo/tide/main/./x.png", none},
    };
    for (const auto& c : cases) {
        const std::optional<File> found = resolved(c.address);
        EXPECT_EQ(found.has_value(), c.file.has_value()) << c.address;
        // Ref and path are compared only when both sides have a file; a mismatch in presence has
        // already been reported above.
        if (found && c.file) {
            EXPECT_EQ(found->ref, c.file->ref) << c.address;
            EXPECT_EQ(found->path, c.file->path) << c.address;
        }
    }
    // The folder itself leaves an empty path, which names no file.
    EXPECT_EQ(files.fileOf(folder), none);
    const RepoPictures withoutPage{folder, GitHub(), QStringLiteral("octo/tide"), QStringLiteral("main")};
    EXPECT_EQ(withoutPage.fileOf(QUrl(QStringLiteral("https://github.com/octo/tide/raw/main/x.png"))), none)
        << "without the repository's page only its folder counts";
}

}
}
