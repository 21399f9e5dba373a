// cnrfix.hpp: a visible owner window with containers on it, objects that
// count their deletions, and views of what the window system holds.
#ifndef TESTS_CONTAINER_CNRFIX_HPP
#define TESTS_CONTAINER_CNRFIX_HPP

#include "evtfix.hpp"

#include <icnrctl.hpp>
#include <nexa/gpi.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace cnrfix {

// Runs f and checks that it raises `Kind` for the assertion of that text.
template <class Kind, class F>
void expectAssertion(F f, const std::string& text)
{
  evtfix::expectFailedAssertion<Kind>(f, text);
}

// An object that records its own deletion in a set the test keeps.
class Tracked : public ICnrObj {
public:
  Tracked(const char* text, std::set<const void*>* deleted = nullptr)
      : ICnrObj(IString(text), IPointerHandle()), deleted(deleted)
  {
  }
  ~Tracked() override
  {
    if (deleted)
      deleted->insert(this);
  }
  ICnrObj* objectCopy() override { return new Tracked(iconText(), deleted); }
  int number = 0;

private:
  std::set<const void*>* deleted;
};

class ContainerTest : public evtfix::EventTest {
protected:
  void SetUp() override
  {
    EventTest::SetUp();
    recordsBefore = nexa::sim::liveContainerRecordCount();
    owner = &makeWindow(HWND_DESKTOP, 0, 0, 400, 300);
  }
  void TearDown() override
  {
    containers.clear();
    EventTest::TearDown();
    EXPECT_EQ(nexa::sim::liveContainerRecordCount(), recordsBefore) << "a record was left";
  }
  ICnrCtl& makeContainer(const ICnrCtl::Style& style = ICnrCtl::defaultStyle())
  {
    containers.push_back(std::make_unique<ICnrCtl>(static_cast<unsigned long>(10 + containers.size()),
                                                   owner, owner, IRectangle(0, 0, 200, 200), style));
    containers.back()->setDeleteObjectsOnClose(true);
    return *containers.back();
  }
  // The texts of the container's records, depth first, each with its
  // parent's text ("child<parent").
  static std::vector<std::string> shape(const ICnrCtl& container)
  {
    std::vector<std::string> out;
    for (const auto& held : nexa::sim::containerRecords(container.handle())) {
      std::string text(ICnrObj::objectOf(held.record)->iconText());
      if (held.parent)
        text += "<" + std::string(ICnrObj::objectOf(held.parent)->iconText());
      out.push_back(text);
    }
    return out;
  }
  static std::vector<std::string> texts(ICnrCtl::ObjectCursor& cursor)
  {
    std::vector<std::string> out;
    for (cursor.setToFirst(); cursor.isValid(); cursor.setToNext())
      out.push_back(std::string(cursor.current()->iconText()));
    return out;
  }
  static std::vector<std::string> textsBackwards(ICnrCtl::ObjectCursor& cursor)
  {
    std::vector<std::string> out;
    for (cursor.setToLast(); cursor.isValid(); cursor.setToPrevious())
      out.push_back(std::string(cursor.current()->iconText()));
    return out;
  }
  // Messages of one kind among those recorded for the window.
  static size_t countOf(const std::vector<nexa::sim::SpiedMessage>& log, ULONG msg, MPARAM mp2)
  {
    size_t n = 0;
    for (const auto& m : log)
      n += m.msg == msg && m.mp2 == mp2;
    return n;
  }

  // Objects deleted so far; outlives the containers, which delete objects.
  std::set<const void*> deleted;
  IWindow* owner = nullptr;
  ULONG recordsBefore = 0;
  std::vector<std::unique_ptr<ICnrCtl>> containers;
};

// The width a text takes in the window's font.
inline LONG widthOf(HWND hwnd, const char* text)
{
  HPS hps = WinGetPS(hwnd);
  POINTL box[TXTBOX_COUNT] = {};
  GpiQueryTextBox(hps, static_cast<LONG>(std::strlen(text)), text, TXTBOX_COUNT, box);
  WinReleasePS(hps);
  return box[TXTBOX_CONCAT].x;
}

}  // namespace cnrfix

#endif
