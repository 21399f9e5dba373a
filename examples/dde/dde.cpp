// dde: dynamic data exchange with a hot link. The Market window is a DDE
// server of the application "Market" and topic "Prices": it answers the
// price of an item, and publishes a new price to every client that holds a
// hot link on that item. The Watcher window is its client: it begins a
// conversation, asks for the price of apples once and then links it, so
// that every price the market publishes reaches it. The client's callbacks
// run on a conversation thread of its own; it hands what arrives to the
// window's thread, which shows it.
//
// The program plays its user: it types new prices into the market and
// presses Publish. (ddepeer shows a test of the market whose client is
// another process.) It writes pictures of both windows into the folder given
// on the command line (else the working folder) and ends with 1 when
// something did not happen as it should.
#include <voskui.hpp>

#include <nexa/sim.h>
#include <nexa/win.h>

#include "snapshot.hpp"

#include <mutex>
#include <string>

namespace {

enum Ids : unsigned long { canvasId = 1, itemLabel, priceField, publishButton, linkedText, historyText };
constexpr const char* kApplication = "Market";
constexpr const char* kTopic = "Prices";
constexpr const char* kItem = "Apples";
constexpr const char* kFormat = "Text";

// The server: the price is what the entry field holds.
class PriceServer : public IDDETopicServer {
public:
  explicit PriceServer(IEntryField& price) : IDDETopicServer(kApplication, kTopic), price(price) {}

protected:
  // A client's one-time request.
  Boolean requestData(unsigned long, IDDERequestDataEvent& event) override
  {
    if (event.item() != kItem)
      return false;
    event.setData(price.text());
    return true;
  }
  // A client asks for a hot link: on apples, gladly.
  Boolean beginHotLink(unsigned long, IDDEServerHotLinkEvent& event) override
  {
    return event.item() == kItem;
  }
  // The data of each hot-link update (without this, updates come empty).
  IDDETopicServer& supplyHotLinkData(IDDERequestDataEvent& event) override
  {
    event.setData(price.text());
    return *this;
  }

private:
  IEntryField& price;
};

// The client. Its callbacks run on its conversation thread: they keep what
// arrived under a lock, and the window's thread shows it.
class PriceWatcher : public IDDEClientConversation {
public:
  PriceWatcher() : IDDEClientConversation(true) {}
  // The callbacks use the members below: they end before the members go.
  ~PriceWatcher() override { stopCallbacks(); }

  struct Seen {
    std::string price;
    int updates = 0;
    bool ended = false;
  };
  Seen seen()
  {
    std::lock_guard lock(mutex);
    return latest;
  }

protected:
  // The answer to the request, and each hot-link update.
  Boolean data(IDDEClientDataEvent& event) override
  {
    std::lock_guard lock(mutex);
    latest.price = static_cast<char*>(event.data());
    if (event.isHotLinkUpdate())
      ++latest.updates;
    return true;
  }
  IDDEClientConversation& conversationEnded(IDDEClientEndEvent&) override
  {
    std::lock_guard lock(mutex);
    latest.ended = true;
    return *this;
  }

private:
  std::mutex mutex;
  Seen latest;
};

// The market's Publish button: the new price goes to every hot link.
class Publisher : public ICommandHandler {
public:
  explicit Publisher(PriceServer& server) : server(server) {}
  unsigned long sent = 0;

protected:
  Boolean command(ICommandEvent& event) override
  {
    if (event.commandId() != publishButton)
      return false;
    sent += server.hotLinkUpdate(kItem);
    return true;
  }

private:
  PriceServer& server;
};

const IFrameWindow::Style kWindowStyle =
    IFrameWindow::titleBar | IFrameWindow::systemMenu | IFrameWindow::dialogBorder | IFrameWindow::dialogBackground;

}  // namespace

int main(int argc, char** argv)
{
  const std::string pictures = example::pictureFolder(argc, argv);
  example::Checks check;

  // The market: an item, its price and a Publish button.
  IFrameWindow market(IResourceId(1), nullptr, nullptr, IRectangle(IPoint(40, 300), ISize(300, 130)), kWindowStyle);
  ICanvas marketCanvas(canvasId, &market, &market, IRectangle());
  market.setClient(&marketCanvas);
  IStaticText item(itemLabel, &marketCanvas, &marketCanvas, IRectangle(10, 60, 90, 84));
  IEntryField price(priceField, &marketCanvas, &marketCanvas, IRectangle(100, 60, 280, 84));
  IPushButton publish(publishButton, &marketCanvas, &marketCanvas, IRectangle(180, 14, 280, 44));
  item.setText("Apples:");
  price.setText("1.20");
  publish.setText("Publish");
  PriceServer server(price);
  Publisher publisher(server);
  publisher.handleEventsFor(&market);

  // The watcher: what the hot link brought.
  IFrameWindow watcher(IResourceId(2), nullptr, nullptr, IRectangle(IPoint(380, 300), ISize(300, 130)), kWindowStyle);
  ICanvas watcherCanvas(canvasId, &watcher, &watcher, IRectangle());
  watcher.setClient(&watcherCanvas);
  IStaticText linked(linkedText, &watcherCanvas, &watcherCanvas, IRectangle(10, 60, 290, 84));
  IStaticText history(historyText, &watcherCanvas, &watcherCanvas, IRectangle(10, 20, 290, 44));
  linked.setText("Not linked");

  market.show();
  watcher.show();
  nexa::sim::pumpMessages();

  // The client finds the server by its names, asks for the price once and
  // then links it.
  PriceWatcher client;
  check.expect(client.begin(kApplication, kTopic), "the market takes the conversation");
  client.requestData(kItem, kFormat);
  check.expect(example::waitUntil([&] { return client.seen().price == "1.20"; }), "the request answers the price");
  client.beginHotLink(kItem, kFormat);
  check.expect(example::waitUntil([&] { return server.hotLinkCount() == 1; }), "the market holds the hot link");

  // The user types two new prices into the market, publishing each; the
  // watcher shows what arrives.
  auto show = [&] {
    const PriceWatcher::Seen seen = client.seen();
    linked.setText(IString("Apples cost ") + seen.price.c_str());
    history.setText(IString(seen.updates) + " updates by the hot link");
  };
  for (const char* newPrice : {"1.35", "1.10"}) {
    price.setFocus();
    price.selectRange(IRange(0, price.textLength()));
    nexa::sim::typeText(newPrice);
    nexa::sim::click(nexa::sim::screenPoint(publish.handle()));
    nexa::sim::pumpMessages();
    check.expect(example::waitUntil([&] { return client.seen().price == newPrice; }), "each new price reaches the watcher");
    show();
  }
  check.expect(publisher.sent == 2, "each Publish sends one update");
  check.expect(client.seen().updates == 2, "the watcher got two updates");
  nexa::sim::pumpMessages();
  bool wrote = example::snapshot(market.handle(), pictures, "dde-market.png");
  wrote = example::snapshot(watcher.handle(), pictures, "dde-watcher.png") && wrote;

  // The end: the client's last callback returns before it is destroyed.
  client.end();
  check.expect(example::waitUntil([&] { return client.seen().ended; }), "the conversation ends");
  check.expect(example::waitUntil([&] { return server.conversationCount() == 0; }), "the market forgets the client");
  publisher.stopHandlingEventsFor(&market);
  check.expect(wrote, "every picture is written");
  return check.exitCode();
}
