// Reading the state of forms and controls without side effects, and finding
// them by name (scripts, fault messages).
#include <cctype>

#include "platform/runtime/basic/basic.h"
#include "platform/runtime/basic/errors.h"
#include "platform/runtime/controls/controls_basic.h"
#include "platform/runtime/controls/controls_files.h"
#include "platform/runtime/controls/controls_grid.h"
#include "platform/runtime/controls/controls_list.h"
#include "platform/runtime/controls/controls_menu.h"
#include "platform/runtime/controls/controls_misc.h"
#include "platform/runtime/controls/controls_picture.h"
#include "platform/runtime/controls/controls_tab.h"
#include "platform/runtime/dialogs/dialogs.h"
#include "platform/runtime/forms/forms_internal.h"
#include "platform/runtime/user/user.h"

namespace rt {

namespace {

std::string B(bool v) { return v ? "True" : "False"; }
std::string N(double v) { return CStr(v); }
std::string N(int32_t v) { return CStr(v); }

// "List(3)" -> name "List", args {3}; "TextMatrix(1,2)" -> {1, 2}.
void SplitProperty(std::string_view prop, std::string& name, std::vector<int32_t>& args) {
  auto open = prop.find('(');
  // Without a parenthesis, open is npos and substr returns the whole text as the name.
  name = std::string(prop.substr(0, open));
  if (open == std::string_view::npos) return;
  // For "TextMatrix(1,2)" the parentheses are at 10 and 14, so 14 - 10 - 1 = 3 characters, "1,2",
  // are taken. If the closing one is absent, the length becomes huge and substr stops at the end
  // of the text.
  std::string inner(prop.substr(open + 1, prop.rfind(')') - open - 1));
  size_t start = 0;
  // The test includes the end position, so empty parentheses still add one argument. For "1,2" the
  // first round reads from 0 up to the comma at 1, the second starts at 2, finds no comma and
  // stops.
  while (start <= inner.size()) {
    size_t comma = inner.find(',', start);
    args.push_back(static_cast<int32_t>(Val(inner.substr(start, comma - start))));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
}

// A counter rather than a flag, so inspections can nest. The destructor lowers it again when an
// inspection ends in an exception.
struct InspectScope {
  InspectScope() { ++Desktop::Get().inspecting; }
  ~InspectScope() { --Desktop::Get().inspecting; }
};

// Expects p in lower case, as Inspect passes it. Name and kind never get here, because Inspect
// answers them first.
std::string InspectForm(const Form& f, const std::string& p) {
  if (p == "caption") return f.RawCaption();
  if (p == "tag") return f.RawTag();
  if (p == "visible") return B(f.RawVisible());
  if (p == "enabled") return B(f.RawEnabled());
  if (p == "loaded") return B(f.Loaded());
  if (p == "windowstate") return N(static_cast<int32_t>(f.RawWindowState()));
  if (p == "topmost") return B(f.Topmost());
  if (p == "left") return N(static_cast<double>(f.LeftTwips()));
  if (p == "top") return N(static_cast<double>(f.TopTwips()));
  if (p == "width") return N(static_cast<double>(f.WidthTwips()));
  if (p == "height") return N(static_cast<double>(f.HeightTwips()));
  if (p == "active") return B(Desktop::Get().active == &f);
  // A form without an active control gives an empty text, not an error.
  if (p == "activecontrol") return f.RawActiveControl() ? f.RawActiveControl()->Path() : std::string();
  if (p == "borderstyle") return N(static_cast<int32_t>(f.RawBorderStyle()));
  if (p == "controlbox") return B(f.RawControlBox());
  if (p == "minbutton") return B(f.RawMinButton());
  if (p == "maxbutton") return B(f.RawMaxButton());
  if (p == "hwnd") return N(f.RawHWnd());
  Raise(438);
}

}  // namespace

// Splits off the arguments, lowers the name's case, and tries the answers common to all objects,
// then those of forms, then those of controls in general, and last those of each control type. A
// type block that does not know the name falls through to the next one, and a name nobody knows
// ends in error 438.
std::string Inspect(const Object& object, std::string_view property) {
  InspectScope scope;
  std::string name;
  std::vector<int32_t> args;
  SplitProperty(property, name, args);
  std::string p = LCase(name);
  auto arg = [&args](size_t i) {
    // Only a missing argument is caught here, with error 5: "List" without an index fails, while
    // the range of a given index is left to the control. Surplus arguments are ignored.
    if (i >= args.size()) Raise(5);
    return args[i];
  };
  if (p == "name") return object.Name();
  if (p == "kind") return object.Kind();
  if (auto* f = dynamic_cast<const Form*>(&object)) return InspectForm(*f, p);
  // A reference cast, so an object that is neither a form nor a control throws std::bad_cast.
  auto& c = dynamic_cast<const Control&>(object);
  if (p == "visible") return B(c.RawVisible());
  if (p == "enabled") return B(c.RawEnabled());
  if (p == "tag") return c.RawTag();
  if (p == "index") return N(static_cast<int32_t>(c.Index()));
  if (p == "left") return N(static_cast<double>(c.Left()));
  if (p == "top") return N(static_cast<double>(c.Top()));
  if (p == "width") return N(static_cast<double>(c.Width()));
  if (p == "height") return N(static_cast<double>(c.Height()));
  if (p == "hwnd") return N(c.RawHWnd());
  // Compares with the active control of the control's own form, so it can be True while another
  // form is active.
  if (p == "focused") return B(c.OwnerForm().RawActiveControl() == &c);
  // Without a caption the test fails, and the request ends in error 438 instead of an empty text.
  if (p == "caption" && c.HasCaption()) return c.Caption();
  if (auto* m = dynamic_cast<const Menu*>(&c)) {
    if (p == "checked") return B(m->RawChecked());
  }
  if (auto* t = dynamic_cast<const TextBox*>(&c)) {
    if (p == "text") return t->Text();
    if (p == "selstart") return N(t->SelStart());
    if (p == "sellength") return N(t->SelLength());
    if (p == "locked") return B(t->Locked());
  }
  if (auto* b = dynamic_cast<const CommandButton*>(&c)) {
    // A fixed answer; nothing is read from the button.
    if (p == "value") return B(false);
    if (p == "default") return B(b->RawIsDefault());
    if (p == "cancel") return B(b->RawIsCancel());
  }
  // The same property name gives different kinds of text by type: a number for a check box or
  // scroll bar, True or False for option buttons and ribbon buttons.
  if (auto* k = dynamic_cast<const CheckBox*>(&c))
    if (p == "value") return N(static_cast<int32_t>(k->Value()));
  if (auto* o = dynamic_cast<const OptionButton*>(&c))
    if (p == "value") return B(o->Value());
  if (auto* r = dynamic_cast<const SSRibbon*>(&c))
    if (p == "value") return B(r->Value());
  if (auto* s = dynamic_cast<const ScrollBar*>(&c)) {
    if (p == "value") return N(static_cast<int32_t>(s->Value()));
    if (p == "min") return N(static_cast<int32_t>(s->Min()));
    if (p == "max") return N(static_cast<int32_t>(s->Max()));
  }
  if (auto* t = dynamic_cast<const SSTab*>(&c)) {
    if (p == "tab") return N(static_cast<int32_t>(t->RawTab()));
    if (p == "tabs") return N(static_cast<int32_t>(t->Tabs()));
  }
  if (auto* l = dynamic_cast<const ListControl*>(&c)) {
    if (p == "listindex") return N(l->RawListIndex());
    if (p == "listcount") return N(static_cast<int32_t>(l->RawItems().size()));
    if (p == "list") {
      // Asked first, because a directory list also passes the ListControl cast; this way its own
      // List is called.
      if (auto* d = dynamic_cast<const DirListBox*>(&c)) return d->List(arg(0));
      return l->List(arg(0));
    }
    if (p == "text") return l->Text();
    if (p == "selected") return B(l->Selected(arg(0)));
    if (p == "selcount") return N(l->SelCount());
    if (p == "itemdata") return N(l->ItemData(arg(0)));
    // These casts stay inside the list block, as the directory, file and drive lists share the
    // general list properties above and add only a few names.
    if (auto* d = dynamic_cast<const DirListBox*>(&c))
      if (p == "path") return d->Path();
    if (auto* fl = dynamic_cast<const FileListBox*>(&c)) {
      if (p == "path") return fl->Path();
      if (p == "pattern") return fl->Pattern();
      if (p == "filename") return fl->FileName();
    }
    if (auto* dr = dynamic_cast<const DriveListBox*>(&c))
      if (p == "drive") return dr->Drive();
  }
  if (auto* g = dynamic_cast<const Grid*>(&c)) {
    // Shared by both grid types below; each then adds its own cell access.
    if (p == "row") return N(g->RawRow());
    if (p == "col") return N(g->RawCol());
    if (p == "rows") return N(g->RawRows());
    if (p == "cols") return N(g->RawCols());
    if (p == "toprow") return N(g->TopRow());
    if (auto* m = dynamic_cast<const MSGrid*>(&c)) {
      // Both arguments are needed: "TextMatrix(1)" raises error 5 through arg(1).
      if (p == "textmatrix") return m->TextMatrix(arg(0), arg(1));
      if (p == "text") return m->Text();
      if (p == "selstartrow") return N(m->SelStartRow());
      if (p == "selendrow") return N(m->SelEndRow());
      if (p == "selstartcol") return N(m->SelStartCol());
      if (p == "selendcol") return N(m->SelEndCol());
    }
    // Accepts "textmatrix" as a second name, so a script can read cells of either grid type with
    // the same property.
    if (auto* q = dynamic_cast<const QartoGrid*>(&c))
      if (p == "textat" || p == "textmatrix") return q->TextAt(arg(0), arg(1));
  }
  if (auto* pb = dynamic_cast<const PictureBox*>(&c)) {
    if (p == "scalemode") return N(static_cast<int32_t>(pb->ScaleMode()));
    if (p == "scalewidth") return N(static_cast<double>(pb->ScaleWidth()));
    if (p == "scaleheight") return N(static_cast<double>(pb->ScaleHeight()));
    if (p == "autoredraw") return B(pb->RawAutoRedraw());
    if (p == "hdc") return N(pb->RawHDC());
  }
  if (auto* cd = dynamic_cast<const CommonDialog*>(&c)) {
    if (p == "filename") return cd->FileName();
    if (p == "filetitle") return cd->FileTitle();
  }
  // The picture is reported as its handle number.
  if (auto* im = dynamic_cast<const Image*>(&c))
    if (p == "picture") return N(im->GetPicture().Handle());
  if (auto* sh = dynamic_cast<const Shape*>(&c)) {
    if (p == "fillcolor") return N(sh->FillColor());
    if (p == "backcolor") return N(sh->BackColor());
  }
  Raise(438);
}

// Takes "Form" or "Library!Form", ignoring case, and returns null when no loaded form matches. An
// empty library part puts no limit on the project.
Form* FindLoadedForm(std::string_view name) {
  auto bang = name.find('!');
  std::string_view lib = bang == std::string_view::npos ? std::string_view() : name.substr(0, bang);
  std::string_view form = bang == std::string_view::npos ? name : name.substr(bang + 1);
  Form* found = nullptr;
  for (Form* f : Desktop::Get().loaded) {
    if (!StrEqualNoCase(f->Name(), form)) continue;
    if (!lib.empty() && !StrEqualNoCase(f->OwnerProject().Name(), lib)) continue;
    // The scan goes on after the first match to notice the same name in another project, which is
    // a fault instead of a silent choice. Several matches within one project are allowed, and the
    // first in the loaded order is returned.
    if (found && &found->OwnerProject() != &f->OwnerProject())
      Fault("The form name " + std::string(name) + " is loaded in " + found->OwnerProject().Name() + " and " +
            f->OwnerProject().Name() + "; name the library as Library!Form");
    if (!found) found = f;
  }
  return found;
}

// A bare name matches only a control whose Index is -1, so an element of a control array must be
// given with its index: "Command1(2)" looks for name Command1 and Index 2. Returns null when
// nothing matches.
Control* FindControl(const Form& form, std::string_view name) {
  auto open = name.find('(');
  std::string_view base = name.substr(0, open);
  int32_t index = -1;
  // The text passed on still contains the closing parenthesis; Val reads the number in front of
  // it.
  if (open != std::string_view::npos) index = static_cast<int32_t>(Val(name.substr(open + 1)));
  for (Control* c : form.AllControls())
    if (StrEqualNoCase(c->Name(), base) && c->Index() == index) return c;
  return nullptr;
}

}  // namespace rt
