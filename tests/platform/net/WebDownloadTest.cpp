// Downloads against a real local server: bodies, pictures, and every way a server goes wrong ends
// as an error text, never as a hang or a crash.
#include "platform/net/WebDownload.h"
#include "platform/render/Texture.h"
#include "support/WebServerTest.h"

namespace bm::test {
namespace {

using Fault = LocalWebServer::Fault;

// Drives real downloads against the fixture's local server and judges each by its error, text,
// texture and progress, and in two tests by the service log. Fetch starts a download and steps the
// engine until it reports finished; the tests that look at a download still running or refused at
// once call Start themselves. A fault, body or redirect belongs to one path on the server and has
// to be set before the request that should meet it.
class WebDownloadTest : public WebServerTest {
protected:
    std::shared_ptr<WebDownload> Fetch(const std::string& url, WebDownload::Kind kind = WebDownload::Kind::Text) {
        auto d = WebDownload::Start(url, kind);
        // A failed wait is recorded but does not stop the test, so the caller still gets the
        // download, possibly unfinished. The URL in the message tells which pass of a loop it was.
        EXPECT_TRUE(StepUntil([&] { return d->Finished(); })) << url;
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
    // Stops the test on a wrong size, because indexing entry 0 of an empty const JSON array is
    // undefined behaviour.
    ASSERT_EQ(downloads.size(), 1u);
    EXPECT_EQ(downloads[0]["result"], "ok");
}

TEST_F(WebDownloadTest, ServedDocumentsNameTheirPicturesOnTheServingHost) {
    auto d = Fetch(At("/korvoworksads/kw_android_interstitial.xml"));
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
    // The content type claims a PNG while the bytes are HTML, so the error has to come from
    // decoding the body, not from the header.
    server.SetBody("/fake.png", "<html>not a picture</html>", "image/png");
    auto d = Fetch(At("/fake.png"), WebDownload::Kind::Image);
    EXPECT_EQ(d->texture(), nullptr);
    EXPECT_NE(d->error().find("not a readable image"), std::string::npos) << d->error();
    // The transfer itself succeeds here, yet progress must not read 1 when there is no usable
    // picture.
    EXPECT_NE(d->progress(), 1.0f);
}

TEST_F(WebDownloadTest, EveryServerFaultEndsWithAnErrorText) {
    const std::string path = "/korvoworksads/kw_android_icon2.xml";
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
        // An empty expected text is found in any string, so for the CutBody row this check is the
        // one that proves an error.
        EXPECT_FALSE(d->error().empty()) << static_cast<int>(c.fault);
        EXPECT_NE(d->error().find(c.error), std::string::npos) << d->error();
        EXPECT_EQ(d->text(), "") << "a failed download keeps no partial body";
    }
    // The same path must work again once the fault is cleared, which shows that the errors came
    // from the faults and that no failure sticks to the address.
    server.SetFault(path, Fault::None);
    EXPECT_EQ(Fetch(At(path))->error(), "");
}

TEST_F(WebDownloadTest, ARunningDownloadIsNotDoneAndHasNoBodyYet) {
    server.SetFault("/slow.xml", Fault::Stall);
    auto d = WebDownload::Start(At("/slow.xml"));
    // The stall holds the download open until its 2 s limit, so after three steps it must still be
    // running, with neither body nor error.
    Step(3);
    EXPECT_FALSE(d->Finished());
    EXPECT_EQ(d->text(), "");
    EXPECT_EQ(d->error(), "");
    EXPECT_LT(d->progress(), 1.0f);
}

TEST_F(WebDownloadTest, OnlyHttpAndHttpsAreFetched) {
    for (const char* url : {"file:///etc/passwd", "ftp://127.0.0.1/x", "market://details?id=x", "", "/relative.xml"}) {
        auto d = WebDownload::Start(url);
        // No step runs between Start and this check, so the refusal must be settled inside Start,
        // before any engine frame.
        ASSERT_TRUE(d->Finished()) << url;
        EXPECT_NE(d->error().find("refused address"), std::string::npos) << url;
    }
}

TEST_F(WebDownloadTest, LocalAddressesAreReachedOnlyFromAWebHostOfTheirRange) {
    // The fixture's web host is this server, on 127.0.0.1: loopback is its range, and only that.
    const std::string document = At("/korvoworksads/kw_ios_icon2.xml");
    // The row with ::ffff: is an IPv4 address written as IPv6 and must be judged as the IPv4
    // address inside it. Its expected text leaves the address out, so the spelling in the message
    // stays open.
    const struct {
        std::string location;
        const char* error;  // empty: the redirect is followed
    } redirects[] = {
        {"http://169.254.169.254/latest/meta-data/", "refused to connect to 169.254.169.254: a link-local address"},
        {"http://10.0.0.7/picture.png", "refused to connect to 10.0.0.7: a private address"},
        {"http://192.168.1.1:8080/", "refused to connect to 192.168.1.1: a private address"},
        {"http://[fe80::1]/", "refused to connect to fe80::1: a link-local address"},
        {"http://[fd00::5]/", "refused to connect to fd00::5: a private address"},
        {"http://[::ffff:169.254.169.254]/", "a link-local address"},
        {"http://224.0.0.1/", "refused to connect to 224.0.0.1: a special address"},
        {document, ""},
    };
    for (const auto& r : redirects) {
        // One path is pointed somewhere new on each pass, so its fetch must finish before the next
        // pass changes it.
        server.SetRedirect("/go", r.location);
        auto d = Fetch(At("/go"));
        EXPECT_NE(d->error().find(r.error), std::string::npos) << r.location << ": " << d->error();
        if (!*r.error) {
            EXPECT_NE(d->text().find("<games>"), std::string::npos) << r.location;
        }
    }

    // With the maker's host out on the internet, this machine is out of reach, by address or by name.
    nlohmann::json s = Settings::All();
    // The .invalid domain is reserved and never resolves. The edit is made on a copy and takes
    // effect with Settings::Set.
    s["webHost"] = "https://ads.example.invalid";
    Settings::Set(s);
    // The second URL names the host instead of giving its address, so the check has to look at
    // what the name resolves to.
    for (const std::string& url : {document, "http://localhost:" + std::to_string(server.port()) + "/x.xml"}) {
        auto d = Fetch(url);
        EXPECT_NE(d->error().find("a loopback address, and the web host is not one"), std::string::npos)
            << url << ": " << d->error();
    }
    // A request for the document in the loop above would make this 2, so the refusal comes before
    // anything is sent.
    EXPECT_EQ(server.Requests("/korvoworksads/kw_ios_icon2.xml"), 1) << "only the followed redirect reached it";
}

TEST_F(WebDownloadTest, ConnectionRefusedIsAnError) {
    // Built before Stop, so the URL names a port that was listening a moment ago and no longer is.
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
