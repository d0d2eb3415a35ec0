#include "editor/ui/XHexEdit.h"

#include "tests/support/gui/GuiTest.h"

namespace tormix {
namespace {

class XHexEditTest : public fixtures::GuiTest {};

TEST_F(XHexEditTest, Placeholder) { TXHexEdit edit(session()); }

}  // namespace
}  // namespace tormix
