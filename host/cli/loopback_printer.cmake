# `q7host loopback-printer` runs the loopback printer of the test tree.
target_link_libraries(q7host PRIVATE q7loopback)
