#include "markdown/image_address.h"
#include "markdown/repo_pictures.h"

#include <gtest/gtest.h>

namespace {
// Its own names, apart from the files compiled with it.
namespace repo_pictures_test {

// Only addresses inside the README's folder are read as the repository's
// files, with the token; the rest stay remote pictures.
TEST(RepoPictures, OnlyAddressesInsideTheFolderAreRepositoryFiles)
{
    const QUrl folder(QStringLiteral("https://") + rawContentHost + QStringLiteral("/octo/tide/main/"));
    const RepoPictures files{folder, GitHub(), QStringLiteral("octo/tide"), QStringLiteral("main")};
    const auto resolved = [&](const char* address) {
        return files.pathOf(*resolveImageURL(QString::fromUtf8(address), folder, QStringLiteral("github.com")));
    };
    const std::optional<QString> none;
    const struct {
        const char* address;
        std::optional<QString> path;
    } cases[] = {
        {"assets/logo.png", QStringLiteral("assets/logo.png")},
        {"/docs/a%20b.png", QStringLiteral("docs/a b.png")},
        {"docs/../assets/logo.png", QStringLiteral("assets/logo.png")},
        {"../../other/repo/main/x.png", none},
        {"../dev/x.png", none},
        {"x.png?token=1", none},
        {"https://cdn.example/x.png", none},
    };
    for (const auto& c : cases)
        EXPECT_EQ(resolved(c.address), c.path) << c.address;
    EXPECT_EQ(files.pathOf(folder), none);
}

}
}
