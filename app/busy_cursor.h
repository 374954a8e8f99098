#pragma once
// The wait cursor over the whole application while a command works; the cursor before it
// comes back when this goes, on every way out. Messages and dialogs are shown outside it.
namespace vantrel::app {

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace vantrel::app
