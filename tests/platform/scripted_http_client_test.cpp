/*
 * Checks an HTTP client whose replies come from a script, driven through the engine's frame loop.
 * A test queues replies or sets a handler, sends requests and then steps frames, because replies
 * are handed out only while a frame runs. What arrived is read from the fixture's shared list of
 * event strings, filled by callbacks, components and routines, or from the reply held by the call
 * that Send returns. The order of those strings is part of what is tested, not just their content.
 */
#include "platform/net/scripted_http_client.hpp"

#include <memory>
#include <string>

#include "engine_fixture.hpp"
#include "platform/log.hpp"

namespace cw::test {
namespace {

const std::string NAMES = "http://maps/UploadPlayersLevel/demonstration.php";
const std::string UPLOAD = "http://maps/UploadPlayersLevel/uploadParkourMap.php";

HttpForm namesForm() {
  HttpForm form;
  form.AddField("name", "Name");
  return form;
}

class ScriptedHttpTest : public EngineTest {
 protected:
  // What arrived, with the frame it arrived in.
  HttpClient::OnReply note(std::string label) {
    // The frame number is read when the reply is delivered, not when the callback is made, so an
    // entry such as "reply@2 alpha^beta^" proves the frame of delivery. The label is captured by
    // value because the callback outlives this function.
    return [this, label](const HttpReply& r) {
      events.push_back(label + "@" + std::to_string(engine.time().frameCount()) + " " +
                       (r.succeeded() ? r.text() : r.error));
    };
  }

  // Initialised after the base fixture, whose engine it needs, so the client is already the
  // engine's service when a test body starts.
  ScriptedHttpClient& http = InstallScriptedHttpClient(engine);
};

TEST_F(ScriptedHttpTest, IsTheEnginesHttpClientAndRecordsFieldsAndFiles) {
  ASSERT_EQ(engine.service<HttpClient>(), &http);
  http.SetHandler([](const HttpRequest&) { return ScriptedReply::Text("ok"); });
  HttpForm upload;
  // The zero byte would cut the content short if it were handled as a C string, and 0xFF never
  // occurs in UTF-8 text. Both must come through unchanged.
  upload.AddFile("fileUpload", "Tower.txt", "file/txt", Bytes{0x00, 0x0B, 0xFF});
  engine.service<HttpClient>()->Send(HttpRequest::Post(UPLOAD, upload));
  engine.service<HttpClient>()->Send(HttpRequest::Post(NAMES, namesForm()).WithTimeout(5.0f));

  // No frame has been stepped yet: Send itself records the request, in sending order, before any
  // reply is delivered.
  ASSERT_EQ(http.requests().size(), 2u);
  const HttpRequest& sent = http.requests()[0];
  EXPECT_EQ(sent.method, HttpMethod::Post);
  // The test sets no encoding itself; the request reports multipart for this form, which carries a
  // file.
  EXPECT_EQ(sent.encoding(), FormEncoding::Multipart);
  const FormFile* file = sent.form.File("fileUpload");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->fileName, "Tower.txt");
  EXPECT_EQ(file->contentType, "file/txt");
  EXPECT_EQ(file->content, (Bytes{0x00, 0x0B, 0xFF}));
  EXPECT_EQ(*http.requests()[1].form.Value("name"), "Name");
  EXPECT_EQ(http.requests()[1].timeoutSeconds, 5.0f);
}

TEST_F(ScriptedHttpTest, RepliesArriveOnlyInTheDeliveryPhaseOfALaterFrame) {
  struct Caller : Component {
    Events* events = nullptr;
    HttpClient::OnReply onReply;
    void Update() override {
      const long long frame = engine().time().frameCount();
      events->push_back("Update@" + std::to_string(frame));
      // Sent from the first Update, when that frame's delivery has already passed, so the reply
      // waits for frame 2. There it comes ahead of the components, which puts "reply@2" before
      // "Update@2".
      if (frame == 1) engine().service<HttpClient>()->Send(HttpRequest::Post(NAMES, namesForm()), onReply);
    }
  };
  http.QueueReply(HttpMethod::Post, NAMES, ScriptedReply::Text("alpha^beta^"));
  auto* caller = engine.CreateObject("caller")->AddComponent<Caller>();
  caller->events = &events;
  caller->onReply = note("reply");
  frames(2);
  EXPECT_EQ(events, (Events{"Update@1", "reply@2 alpha^beta^", "Update@2"}));
}

TEST_F(ScriptedHttpTest, QueuedRepliesAnswerTheirMethodAndUrlInOrderThenTheHandlerThenAFailure) {
  LogCapture log;
  http.QueueReply(HttpMethod::Post, NAMES, ScriptedReply::Text("first^"));
  http.QueueReply(HttpMethod::Post, NAMES, ScriptedReply::Text("second^"));
  // Same URL as the upload request below but another method, so that POST must not take this
  // reply.
  http.QueueReply(HttpMethod::Get, UPLOAD, ScriptedReply::Text("get only"));
  // Asked only when no queued reply matches. It answers forms that have a name field; returning
  // nullopt makes the client fail the request with an error of its own.
  http.SetHandler([](const HttpRequest& r) -> std::optional<ScriptedReply> {
    if (r.form.Value("name")) return ScriptedReply::Text("handled^");
    return std::nullopt;
  });
  // Three equal requests meet two queued replies: the first two use up the queue and the third
  // falls through to the handler.
  for (int i = 0; i < 3; ++i) http.Send(HttpRequest::Post(NAMES, namesForm()), note("names"));
  http.Send(HttpRequest::Post(UPLOAD, HttpForm{}), note("upload"));
  frames(1);
  EXPECT_EQ(events, (Events{"names@1 first^", "names@1 second^", "names@1 handled^",
                            "upload@1 no reply scripted for POST " + UPLOAD}));
  EXPECT_TRUE(log.contains("ScriptedHttpClient: no reply scripted for POST " + UPLOAD));
}

struct TimingCase {
  const char* name;
  ScriptedReply script;
  // Seconds; 0 means the call has no time-out.
  float timeout;
  // 0 stops scaled time, so a case with 0 shows that delays and time-outs run on unscaled time.
  float timeScale;
  // Frames of 0.1 s; 0: nothing within ten frames.
  int arrivesInFrame;
  bool timedOut;
};

class ScriptedHttpTiming : public ScriptedHttpTest, public ::testing::WithParamInterface<TimingCase> {};

TEST_P(ScriptedHttpTiming, DelaysAndTimeOutsCountFramesAndUnscaledSeconds) {
  const TimingCase& c = GetParam();
  http.QueueReply(HttpMethod::Get, NAMES, c.script);
  engine.time().SetTimeScale(c.timeScale);
  HttpCall call = http.Send(HttpRequest::Get(NAMES).WithTimeout(c.timeout));
  int arrived = 0;
  // Stops at the first frame in which the reply is there. If none of the ten frames brings it,
  // arrived stays 0, which is the value the table uses for silence.
  for (int frame = 1; frame <= 10 && !arrived; ++frame) {
    frames(1, 0.1f);
    if (call.reply.done()) arrived = frame;
  }
  EXPECT_EQ(arrived, c.arrivesInFrame);
  if (arrived) {
    EXPECT_EQ(call.reply.get()->timedOut, c.timedOut);
    // A time-out replaces the scripted outcome with its own error text; otherwise the script's
    // error must come through as it was, empty for a plain text reply.
    EXPECT_EQ(call.reply.get()->error, c.timedOut ? "Request timeout" : c.script.reply.error);
  }
}

// With frames of 0.1 s, a delay of 0.5 s ends in frame 5. A time-out of 0.3 s ends in frame 3, so
// it lets a reply due after 0.2 s through in frame 2 but cuts off one due after 1 s.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScriptedHttpTiming,
    ::testing::Values(
        TimingCase{"NextFrameByDefault", ScriptedReply::Text("x"), 0.0f, 1.0f, 1, false},
        TimingCase{"AfterFrames", ScriptedReply::Text("x").AfterFrames(4), 0.0f, 1.0f, 4, false},
        TimingCase{"AfterSeconds", ScriptedReply::Text("x").AfterSeconds(0.5f), 0.0f, 1.0f, 5, false},
        TimingCase{"SecondsRunWhilePaused", ScriptedReply::Text("x").AfterSeconds(0.5f), 0.0f, 0.0f, 5,
                   false},
        TimingCase{"ReplyBeforeTimeOut", ScriptedReply::Text("x").AfterSeconds(0.2f), 0.3f, 1.0f, 2, false},
        TimingCase{"SlowReplyTimesOut", ScriptedReply::Text("x").AfterSeconds(1.0f), 0.3f, 1.0f, 3, true},
        TimingCase{"SilenceTimesOut", ScriptedReply::Silence(), 0.3f, 0.0f, 3, true},
        TimingCase{"SilenceWithoutTimeOutNeverEnds", ScriptedReply::Silence(), 0.0f, 1.0f, 0, false},
        TimingCase{"TransportFailure", ScriptedReply::Failure("Cannot resolve destination host"), 0.0f, 1.0f,
                   1, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScriptedHttpTest, ErrorStatusesFailWithTheStatusLineAndKeepTheirBody) {
  http.QueueReply(HttpMethod::Post, NAMES, ScriptedReply::Status(404, "missing"));
  http.QueueReply(HttpMethod::Post, NAMES, ScriptedReply::Status(302));
  HttpCall notFound = http.Send(HttpRequest::Post(NAMES, namesForm()));
  HttpCall redirect = http.Send(HttpRequest::Post(NAMES, namesForm()));
  frames(1);
  ASSERT_TRUE(notFound.reply.done() && redirect.reply.done());
  EXPECT_EQ(notFound.reply.get()->status, 404);
  EXPECT_EQ(notFound.reply.get()->error, "HTTP/1.1 404 Not Found");
  EXPECT_EQ(notFound.reply.get()->text(), "missing");
  EXPECT_TRUE(redirect.reply.get()->succeeded()) << "only statuses from 400 on are failures";
}

TEST_F(ScriptedHttpTest, CancelledCallsAreNeverDeliveredEvenFromTheSameBatch) {
  http.SetHandler([](const HttpRequest&) { return ScriptedReply::Text("x"); });
  // Declared before the first call because that call's callback needs its id. The callback
  // captures it by reference and runs only in frames(), by which time the second Send has filled
  // it in.
  HttpCall second;
  HttpCall first = http.Send(HttpRequest::Get(NAMES), [&](const HttpReply&) {
    events.push_back("first");
    http.Cancel(second.id);
  });
  second = http.Send(HttpRequest::Get(NAMES), note("second"));
  HttpCall third = http.Send(HttpRequest::Get(NAMES), note("third"));
  // Cancelled before any frame runs, so it leaves the in-flight count at once: three sent, two
  // left.
  http.Cancel(third.id);
  EXPECT_EQ(http.inFlight(), 2);
  frames(2);
  EXPECT_EQ(events, (Events{"first"}));
  EXPECT_TRUE(first.reply.done());
  // The second reply was due in the same frame as the first, yet the first callback's Cancel still
  // stops it, and its pending reply stays open.
  EXPECT_FALSE(second.reply.done());
  EXPECT_FALSE(third.reply.done());
  EXPECT_EQ(http.inFlight(), 0);
}

TEST_F(ScriptedHttpTest, RoutineWaitsForItsReplyAndAReplyToADestroyedCallerGoesNowhere) {
  struct Lister : Component {
    Events* events = nullptr;
    Routine Fetch() {
      HttpCall call = engine().service<HttpClient>()->Send(HttpRequest::Post(NAMES, namesForm()));
      HttpReply reply = co_await WaitForReply{call.reply};
      events->push_back("listed " + reply.text());
    }
  };
  // Two frames of delay keep both routines waiting, so the second caller is destroyed while its
  // request is still under way.
  http.SetHandler([](const HttpRequest&) { return ScriptedReply::Text("alpha^").AfterFrames(2); });
  auto* kept = engine.CreateObject("kept")->AddComponent<Lister>();
  auto* gone = engine.CreateObject("gone")->AddComponent<Lister>();
  kept->events = gone->events = &events;
  kept->StartCoroutine(kept->Fetch());
  gone->StartCoroutine(gone->Fetch());
  engine.Destroy(gone->gameObject());
  // One frame more than the delay, so a reply wrongly resuming the destroyed caller's routine
  // would show up as a second entry.
  frames(3);
  EXPECT_EQ(events, (Events{"listed alpha^"}));
}

}  // namespace
}  // namespace cw::test
