// Registers the interface components with the type registry, so content files
// can name them and set their fields.
#pragma once

namespace engine {

void RegisterUiTypes();

}  // namespace engine
