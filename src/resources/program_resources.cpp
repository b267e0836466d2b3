// The program's resource table: every part of it, as the layer reads it.
#include "resources/resources.h"

namespace res {

const win::ModuleResources& programResources() {
    static const win::ModuleResources table{dialogTemplates(), menus(), bitmaps(), icons(), stringTable()};
    return table;
}

}  // namespace res
