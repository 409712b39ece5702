# Batch window under 6,000 fast hot key presses (three rounds of 2,000) over
# a 1,000-line file: ends on the expected line, memory flat. About 10 s.
quobix_add_e2e(e2e_batch_stress stress.sh)
set_tests_properties(e2e_batch_stress PROPERTIES TIMEOUT 170)
