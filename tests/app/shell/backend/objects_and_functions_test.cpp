// Stored objects and server functions through the application's client:
// public buckets served from the operator's folders with their SHA-256 as
// ETag, private objects under the owner's folder, and the AI gateway in
// front of an OpenAI-compatible model server.
#include <QCryptographicHash>
#include <QTcpSocket>
#include <fstream>

#include "tests/app/shell/backend/backend_stack.h"
#include "tests/support/llm_test_server.h"

namespace travik::app::test {
namespace {

using testing::LlmTestServer;
using testing::ScriptedReply;

class ObjectsAndFunctions : public BackendStack {
 protected:
  LocalBackendOptions options() const override {
    LocalBackendOptions o;
    o.settings_json["ai_gateway"] =
        "{\"base_url\": \"" + model_server.base_url() +
        "/v1\", \"api_key\": \"operator-key\", \"usd_cents_per_million_input_tokens\": 100000}";
    return o;
  }

  LlmTestServer model_server;
};

TEST_F(ObjectsAndFunctions, PublicBucketsServeTheOperatorsFiles) {
  const QByteArray manifest = R"({"decks":[]})";
  std::filesystem::create_directories(backend().public_bucket("starter-decks") / "review");
  std::ofstream(backend().public_bucket("starter-decks") / "manifest.json") << manifest.toStdString();
  std::ofstream(backend().public_bucket("starter-decks") / "review" / "skeletal-system.apkg") << "apkg";
  std::ofstream(backend().public_bucket("plugins") / "revocations.json") << "{}";
  std::ofstream(backend().storage_dir() / "secret.txt") << "not public";

  auto anonymous = client();
  const BackendResult got = run([&](auto f) { anonymous->get_public_object("starter-decks", "manifest.json", f); });
  ASSERT_TRUE(got) << describe(got);
  EXPECT_EQ(got->body, manifest);
  EXPECT_EQ(got->etag, '"' + QCryptographicHash::hash(manifest, QCryptographicHash::Sha256).toHex() + '"');
  EXPECT_EQ(run([&](auto f) { anonymous->get_public_object("starter-decks", "review/skeletal-system.apkg", f); })->body,
            "apkg");
  EXPECT_EQ(run([&](auto f) { anonymous->get_public_object("plugins", "revocations.json", f); })->body, "{}");

  struct Case {
    const char* what;
    QString bucket;
    QString name;
  };
  const Case refused[] = {
      {"a missing file", "plugins", "nothing.json"},  {"a private bucket", "card-media", "x/y.png"},
      {"an unknown bucket", "secrets", "secret.txt"}, {"a way out of the folder", "plugins", "..%2F..%2Fsecret.txt"},
      {"a folder", "starter-decks", "review"},
  };
  for (const Case& c : refused) {
    const BackendResult r = run([&](auto f) { anonymous->get_public_object(c.bucket, c.name, f); });
    EXPECT_FALSE(r.has_value()) << c.what;
  }

  // Only the operator writes public buckets.
  const Account a = sign_up();
  auto as_a = client(&a);
  EXPECT_EQ(status_of(run(
                [&](auto f) { as_a->put_object("plugins", "revocations.json", "[]", "application/json", true, f); })),
            403);
}

TEST_F(ObjectsAndFunctions, PrivateObjectsAreTheOwnersAlone) {
  const Account a = sign_up();
  auto as_a = client(&a);
  auto anonymous = client();
  const QString name = a.id + "/skull.png";
  const BackendResult put = run([&](auto f) { as_a->put_object("card-media", name, "v1", "image/png", false, f); });
  ASSERT_TRUE(put) << describe(put);
  EXPECT_EQ(status_of(run([&](auto f) { as_a->put_object("card-media", name, "v2", "image/png", false, f); })), 409)
      << "an existing object is replaced only when asked";
  ASSERT_TRUE(run([&](auto f) { as_a->put_object("card-media", name, "v2", "image/png", true, f); }));
  const BackendResult got = run([&](auto f) { as_a->get_object("card-media", name, f); });
  ASSERT_TRUE(got);
  EXPECT_EQ(got->body, "v2");
  EXPECT_EQ(got->etag, '"' + QCryptographicHash::hash("v2", QCryptographicHash::Sha256).toHex() + '"');
  EXPECT_EQ(status_of(run([&](auto f) { anonymous->get_object("card-media", name, f); })), 404);
  EXPECT_EQ(
      status_of(run([&](auto f) { as_a->put_object("card-media", "elsewhere/x.png", "v", "image/png", true, f); })),
      403);
  ASSERT_TRUE(run([&](auto f) { as_a->delete_object("card-media", name, f); }));
  EXPECT_EQ(status_of(run([&](auto f) { as_a->get_object("card-media", name, f); })), 404);
}

// The bytes the server sends for one request on its own connection, read to
// the connection's close.
QByteArray raw_answer(const std::string& base_url, const QByteArray& method, const QString& path,
                      const QByteArray& bearer, const QByteArray& anon_key) {
  const QUrl url(QString::fromStdString(base_url));
  QTcpSocket socket;
  socket.connectToHost(url.host(), static_cast<quint16>(url.port()));
  if (!socket.waitForConnected(10'000)) return {};
  socket.write(method + " " + path.toUtf8() + " HTTP/1.1\r\nHost: " + url.host().toUtf8() +
               "\r\nConnection: close\r\napikey: " + anon_key + "\r\nAuthorization: Bearer " + bearer + "\r\n\r\n");
  QByteArray answer;
  while (socket.state() == QAbstractSocket::ConnectedState && socket.waitForReadyRead(10'000))
    answer += socket.readAll();
  return answer + socket.readAll();
}

QByteArray header_of(const QByteArray& head, const QByteArray& name) {
  for (const QByteArray& line : head.split('\n'))
    if (line.toLower().startsWith(name.toLower() + ":")) return line.mid(name.size() + 1).trimmed();
  return {};
}

// HEAD answers the headers GET would send and never a byte of body, on every
// route that answers GET; an object past the client's answer cap included.
TEST_F(ObjectsAndFunctions, HeadAnswersGetsHeadersWithoutABody) {
  const Account a = sign_up();
  auto as_a = client(&a);
  const QByteArray picture(5 * 1024 * 1024 + 17, 'p');
  ASSERT_TRUE(run([&](auto f) { as_a->put_object("card-media", a.id + "/big.png", picture, "image/png", false, f); }));
  std::ofstream(backend().public_bucket("plugins") / "revocations.json") << "{\"revoked\":[]}";

  const QByteArray token = a.access_token.toUtf8();
  const QByteArray anon = QByteArray::fromStdString(backend().anon_key());
  const QString routes[] = {
      "/storage/v1/object/card-media/" + a.id + "/big.png",
      "/storage/v1/object/public/plugins/revocations.json",
      "/rest/v1/profiles?select=id",
      "/auth/v1/settings",
      "/auth/v1/user",
      "/storage/v1/object/card-media/" + a.id + "/missing.png",
      "/auth/v1/verify?type=signup&token=not-a-token",
      "/realtime/v1/websocket",
  };
  for (const QString& route : routes) {
    const QByteArray got = raw_answer(backend().url(), "GET", route, token, anon);
    const QByteArray head = raw_answer(backend().url(), "HEAD", route, token, anon);
    const qsizetype got_end = got.indexOf("\r\n\r\n");
    const qsizetype head_end = head.indexOf("\r\n\r\n");
    ASSERT_GT(got_end, 0) << route.toStdString();
    ASSERT_GT(head_end, 0) << route.toStdString() << ": " << head.left(200).toStdString();
    EXPECT_EQ(head.size(), head_end + 4) << route.toStdString() << ": a HEAD answer carries a body";
    EXPECT_EQ(head.left(head.indexOf("\r\n")), got.left(got.indexOf("\r\n"))) << route.toStdString();
    const QByteArray got_length = header_of(got.left(got_end), "Content-Length");
    if (!got_length.isEmpty())
      EXPECT_EQ(header_of(head.left(head_end), "Content-Length"), got_length) << route.toStdString();
    EXPECT_EQ(header_of(head.left(head_end), "ETag"), header_of(got.left(got_end), "ETag")) << route.toStdString();
  }
  EXPECT_EQ(header_of(raw_answer(backend().url(), "HEAD", routes[0], token, anon), "Content-Length"),
            QByteArray::number(picture.size()));

  // The client's check of a stored object reads its headers whatever its size.
  const BackendResult held = run([&](auto f) { as_a->head_object("card-media", a.id + "/big.png", f); });
  ASSERT_TRUE(held) << describe(held);
  EXPECT_EQ(held->etag, '"' + QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex() + '"');
  EXPECT_TRUE(held->body.isEmpty());
  EXPECT_EQ(status_of(run([&](auto f) { as_a->head_object("card-media", a.id + "/missing.png", f); })), 404);
  // A read of the object itself still keeps the cap it is given.
  const BackendResult capped = run([&](auto f) { as_a->get_object("card-media", a.id + "/big.png", f); });
  ASSERT_FALSE(capped.has_value());
  EXPECT_EQ(capped.error().message, "answer too large");
}

TEST_F(ObjectsAndFunctions, TheGatewayAnswersThroughTheModelServer) {
  const Account adult = sign_up();
  auto as_adult = client(&adult);
  model_server.enqueue(
      ScriptedReply::json(200, R"({"model":"m-1","choices":[{"message":{"content":"Femur"},"finish_reason":"stop"}],
                                                    "usage":{"prompt_tokens":12,"completion_tokens":3}})"));
  const QJsonObject request{{"provider", "openai"},
                            {"model", "m-1"},
                            {"messages", QJsonArray{QJsonObject{{"role", "user"}, {"content", "Longest bone?"}}}},
                            {"max_tokens", 100},
                            {"temperature", 0.2},
                            {"json_mode", true},
                            {"intent", "chat"}};
  const QJsonObject answer = object_of(run([&](auto f) { as_adult->function("ai-gateway", request, f); }));
  EXPECT_EQ(answer.value("response").toString(), "Femur");
  EXPECT_EQ(answer.value("finish_reason").toString(), "stop");
  EXPECT_EQ(answer.value("input_tokens").toInt(), 12);
  EXPECT_EQ(answer.value("output_tokens").toInt(), 3);
  EXPECT_EQ(answer.value("est_usd_cents").toInt(), 1);
  EXPECT_EQ(answer.value("provider").toString(), "openai");
  EXPECT_EQ(answer.value("model").toString(), "m-1");
  const auto forwarded = model_server.last_request();
  EXPECT_EQ(forwarded.target, "/v1/chat/completions");
  EXPECT_EQ(forwarded.header("Authorization").value_or(""), "Bearer operator-key");
  const QJsonObject sent = QJsonDocument::fromJson(QByteArray::fromStdString(forwarded.body)).object();
  EXPECT_EQ(sent.value("response_format").toObject().value("type").toString(), "json_object");
  EXPECT_EQ(sent.value("max_tokens").toInt(), 100);

  model_server.enqueue(ScriptedReply::json(200, R"({"data":[{"b64_json":"aW1n"}]})"));
  const QJsonObject image = object_of(run([&](auto f) {
    as_adult->function("ai-gateway",
                       {{"kind", "image"}, {"provider", "deepinfra"}, {"model", "img"}, {"prompt", "a skull"}}, f);
  }));
  EXPECT_EQ(image.value("image_base64").toString(), "aW1n");
  EXPECT_TRUE(image.value("mime").isString());

  // A streamed answer comes back as the gateway's events.
  model_server.enqueue(ScriptedReply::stream(
      {"data: {\"choices\":[{\"delta\":{\"content\":\"Fe\"}}]}\n\n",
       "data: {\"choices\":[{\"delta\":{\"content\":\"mur\"},\"finish_reason\":\"stop\"}]}\n\n",
       "data: {\"choices\":[],\"usage\":{\"prompt_tokens\":12,\"completion_tokens\":2}}\n\n", "data: [DONE]\n\n"}));
  QJsonObject streamed = request;
  streamed.remove("json_mode");
  streamed["stream"] = true;
  const BackendResult events = run([&](auto f) { as_adult->function("ai-gateway", streamed, f); });
  ASSERT_TRUE(events) << describe(events);
  QList<QJsonObject> items;
  for (const QByteArray& line : events->body.split('\n'))
    if (line.startsWith("data: ")) items << QJsonDocument::fromJson(line.mid(6)).object();
  ASSERT_EQ(items.size(), 3) << events->body.toStdString();
  EXPECT_EQ(items[0].value("type").toString(), "chunk");
  EXPECT_EQ(items[0].value("text").toString() + items[1].value("text").toString(), "Femur");
  EXPECT_EQ(items[2].value("type").toString(), "usage");
  EXPECT_EQ(items[2].value("finish_reason").toString(), "stop");
  EXPECT_EQ(items[2].value("input_tokens").toInt(), 12);
  EXPECT_EQ(items[2].value("output_tokens").toInt(), 2);
  EXPECT_EQ(
      QJsonDocument::fromJson(QByteArray::fromStdString(model_server.last_request().body)).object().value("stream"),
      QJsonValue(true));

  // Refusals: the model server failing, a minor, no session.
  model_server.enqueue(ScriptedReply::text(500, "boom"));
  EXPECT_EQ(status_of(run([&](auto f) { as_adult->function("ai-gateway", request, f); })), 502);
  const Account teen = sign_up();
  sql("UPDATE profiles SET birth_year = (extract(year FROM now())::int - 16)::text WHERE id = '" +
      teen.id.toStdString() + "'");
  auto as_teen = client(&teen);
  const BackendResult refused = run([&](auto f) { as_teen->function("ai-gateway", request, f); });
  ASSERT_FALSE(refused.has_value());
  EXPECT_EQ(refused.error().status, 403);
  EXPECT_EQ(refused.error().code, "42501");
  auto anonymous = client();
  EXPECT_EQ(status_of(run([&](auto f) { anonymous->function("ai-gateway", request, f); })), 401);
  EXPECT_EQ(model_server.request_count(), 4u) << "refused callers never reach the model server";
}

}  // namespace
}  // namespace travik::app::test
