// Downloads against a real local server: bodies, pictures, and every way a server goes wrong ends
// as an error text, never as a hang or a crash.
#include "platform/net/WebDownload.h"
#include "platform/render/Texture.h"
#include "support/WebServerTest.h"

namespace bm::test {
namespace {

using Fault = LocalWebServer::Fault;

// Runs downloads against the local server and checks what each one holds when it ends. Fetch
// starts a download and steps until it reports done, while tests that look at a download in
// progress or at an immediate refusal call Start themselves. Faults are set on the server per path
// before the request goes out. Some tests also read the service log, where a finished download
// leaves one entry with its result.
class WebDownloadTest : public WebServerTest {
protected:
    std::shared_ptr<WebDownload> Fetch(const std::string& url, WebDownload::Kind kind = WebDownload::Kind::Text) {
        auto d = WebDownload::Start(url, kind);
        // A failed expectation does not leave the function, so the caller still gets the download
        // and its own checks run too.
        EXPECT_TRUE(StepUntil([&] { return d->isDone(); })) << url;
        return d;
    }
    std::string At(const std::string& path) { return server.address() + path; }
};

TEST_F(WebDownloadTest, TextDocumentArrivesWholeWithProgressOne) {
    auto d = Fetch(At("/korvoworksads/kw_ios_ads_settings.xml"));
    EXPECT_EQ(d->error(), "");
    EXPECT_NE(d->text().find("<bundleId>com.korvoworks.brindlemoor</bundleId>"), std::string::npos);
    EXPECT_EQ(d->progress(), 1.0f);
    const auto downloads = ServiceLog::All()["downloads"];
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]["result"], "ok");
}

TEST_F(WebDownloadTest, ServedDocumentsNameTheirPicturesOnTheServingHost) {
    auto d = Fetch(At("/korvoworksads/kw_android_interstitial.xml"));
    // Finding one rewritten address does not prove that all were rewritten, so the next check
    // looks for any placeholder left over.
    EXPECT_NE(d->text().find("<thumbURL>" + server.address() + "/korvoworksads/promo/"), std::string::npos);
    EXPECT_EQ(d->text().find("${host}"), std::string::npos);
}

TEST_F(WebDownloadTest, ImageIsDecodedIntoATexture) {
    auto d = Fetch(At("/korvoworksads/promo/citybuilder_icon.png"), WebDownload::Kind::Image);
    EXPECT_EQ(d->error(), "");
    ASSERT_NE(d->texture(), nullptr);
    EXPECT_EQ(d->texture()->width(), 128);
    EXPECT_EQ(d->texture()->height(), 128);
}

TEST_F(WebDownloadTest, APictureThatIsNoPictureIsAnError) {
    // The server labels the HTML as image/png, so the error can only come from trying to decode
    // the bytes, not from the content type.
    server.SetBody("/fake.png", "<html>not a picture</html>", "image/png");
    auto d = Fetch(At("/fake.png"), WebDownload::Kind::Image);
    EXPECT_EQ(d->texture(), nullptr);
    EXPECT_NE(d->error().find("not a readable image"), std::string::npos) << d->error();
    // The body arrives whole here, yet progress must not read 1, which is kept for a download that
    // succeeded.
    EXPECT_NE(d->progress(), 1.0f);
}

TEST_F(WebDownloadTest, EveryServerFaultEndsWithAnErrorText) {
    const std::string path = "/korvoworksads/kw_android_icon2.xml";
    // The error column is a fragment to look for in the message. The empty one is found in any
    // string, so for CutBody only the check for a non-empty error counts.
    const struct {
        Fault fault;
        const char* error;
    } cases[] = {
        {Fault::NotFound, "HTTP 404"},
        {Fault::ServerError, "HTTP 500"},
        {Fault::Stall, "timed out after 2 s"},
        {Fault::Drip, "timed out after 2 s"},
        {Fault::RedirectLoop, "too many redirects"},
        {Fault::HugeBody, "body larger than 1048576 bytes"},
        {Fault::CutBody, ""},  // curl's own words for a short body
    };
    for (const auto& c : cases) {
        server.SetFault(path, c.fault);
        auto d = Fetch(At(path));
        EXPECT_FALSE(d->error().empty()) << static_cast<int>(c.fault);
        EXPECT_NE(d->error().find(c.error), std::string::npos) << d->error();
        EXPECT_EQ(d->text(), "") << "a failed download keeps no partial body";
    }
    // The same path is fetched once more without a fault, which shows that the earlier failures do
    // not stick to the address.
    server.SetFault(path, Fault::None);
    EXPECT_EQ(Fetch(At(path))->error(), "");
}

TEST_F(WebDownloadTest, ARunningDownloadIsNotDoneAndHasNoBodyYet) {
    server.SetFault("/slow.xml", Fault::Stall);
    // Uses Start because Fetch would wait for the stalled request to end, and the state of
    // interest is the one before that.
    auto d = WebDownload::Start(At("/slow.xml"));
    Step(3);
    EXPECT_FALSE(d->isDone());
    EXPECT_EQ(d->text(), "");
    EXPECT_EQ(d->error(), "");
    EXPECT_LT(d->progress(), 1.0f);
}

TEST_F(WebDownloadTest, OnlyHttpAndHttpsAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "market://details?id=x", "", "/relative.xml"}) {
        auto d = WebDownload::Start(url);
        // No step is taken after Start, so the refusal has to be settled within that call. The
        // empty and the relative address count as refused too, as neither has a scheme.
        ASSERT_TRUE(d->isDone()) << url;
        EXPECT_NE(d->error().find("refused address"), std::string::npos) << url;
    }
}

TEST_F(WebDownloadTest, ConnectionRefusedIsAnError) {
    // The address is put together while the server still runs; after Stop the connection itself
    // fails, which must be logged as an error like any other failed download.
    const std::string url = At("/korvoworksads/kw_ios_icon2.xml");
    server.Stop();
    auto d = Fetch(url);
    EXPECT_FALSE(d->error().empty());
    const auto downloads = ServiceLog::All()["downloads"];
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]["result"], "error");
}

}  // namespace
}  // namespace bm::test
