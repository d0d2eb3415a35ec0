#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace tormix {

enum class ControlKind { Label, StaticText, Edit, Button, ComboBox, ListBox };

// One control of a panel as its view shows it. `text` is an edit's or combo box's text, a
// label's or button's caption; `items` the entries of a list or combo box.
struct Control {
  std::string name;
  ControlKind kind = ControlKind::Label;
  std::string text;
  bool visible = true;
  bool enabled = true;
  std::vector<std::string> items;
  int itemIndex = -1;
};

// The state of a module's panel, keyed by the controls' names, with one change
// notification for the view. The module changes it; the view shows it and forwards what
// the user does to the module's handlers, which are plain methods.
class PanelModel {
 public:
  struct Change {
    enum class Kind {
      Control,        // the named control's state changed
      SelectAllText,  // select the named edit's whole text (after a refused entry)
    };
    Kind kind;
    std::string control;
  };
  using Listener = std::function<void(const Change&)>;

  explicit PanelModel(std::string name) : name_(std::move(name)) {}

  // The panel's own component name.
  const std::string& Name() const { return name_; }

  void Add(std::string name, ControlKind kind, std::string text = {}, bool visible = true);
  // Throws std::out_of_range for a name the panel does not have.
  const Control& Get(std::string_view name) const;
  const std::vector<Control>& Controls() const { return controls_; }

  void SetText(std::string_view name, std::string text);
  void SetVisible(std::string_view name, bool visible);
  void SetEnabled(std::string_view name, bool enabled);
  // Replaces the entries; nothing is selected afterwards and the text is empty.
  void SetItems(std::string_view name, std::vector<std::string> items);
  // Selects entry `index` (-1: none); the text becomes that entry.
  void SetItemIndex(std::string_view name, int index);
  void SelectAllText(std::string_view name);

  void SetListener(Listener listener) { listener_ = std::move(listener); }

 private:
  Control& Find(std::string_view name);
  void Notify(Change::Kind kind, std::string_view name);

  std::string name_;
  std::vector<Control> controls_;
  Listener listener_;
};

}  // namespace tormix
