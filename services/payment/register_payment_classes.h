#pragma once

namespace services {

// The payment plugin, its channel frame and the mobile payment channel.
void registerPaymentClasses();

}
