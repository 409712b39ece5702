# The canvases' accessible names in the real program, read over AT-SPI from
# a private session bus with the accessibility bus.
quobix_add_e2e(e2e_accessible_names accessible_names.sh)
