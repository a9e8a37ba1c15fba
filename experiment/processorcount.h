#pragma once

// The processors this process may run on, which under a batch system or
// taskset can be fewer than the machine has; at least 1.
unsigned ProcessorCount();
