// SPDX-License-Identifier: GPL-3.0-or-later
// The refresh walk from the delegate: which controls it reaches and when it repaints and reports.
#include "GuiTestHelpers.h"

#include "OBImageKnob.h"

TEST (OBParameterComponentTest, RefreshReportsOnlyChangesAndTheWalkSkipsNoParameterAndInsides)
{
    RecordingDelegate delegate;
    OBImageKnob knob;
    knob.setCallback (&delegate);
    knob.setParamId (2);

    delegate.current[2] = 0.0f;
    EXPECT_FALSE (knob.refresh (true)) << "unchanged: silent";
    delegate.current[2] = 0.75f;
    EXPECT_TRUE (knob.refresh (true));
    EXPECT_EQ (delegate.calls, (std::vector<std::string> { "value 2 0.7500" }));
    delegate.current[2] = 0.5f;
    EXPECT_TRUE (knob.refresh (false));
    EXPECT_EQ (delegate.calls.size(), 1u);

    // A tree: a control with a parameter inside a plain component, one without a parameter, and one inside a
    // parameter control (never visited).
    juce::Component root, group;
    OBImageKnob inGroup, noParameter, inside;
    for (auto* k : { &inGroup, &noParameter, &inside })
        k->setCallback (&delegate);
    inGroup.setParamId (3);
    noParameter.setParamId (-1);
    inside.setParamId (4);
    root.addChildComponent (group);
    group.addChildComponent (inGroup);
    root.addChildComponent (noParameter);
    root.addChildComponent (knob);
    knob.addChildComponent (inside);

    delegate.current[3] = 0.3f;
    delegate.current[4] = 0.4f;
    delegate.current[2] = 0.2f;
    delegate.reads = 0;
    OBParameterComponent::RefreshAllParameters (&root);
    EXPECT_EQ (inGroup.getValue(), 0.3f);
    EXPECT_EQ (knob.getValue(), 0.2f);
    EXPECT_EQ (inside.getValue(), 0.0f);
    EXPECT_EQ (noParameter.getValue(), 0.0f);
    EXPECT_EQ (delegate.reads, 2);
    EXPECT_EQ (delegate.calls.size(), 1u) << "the walk never reports";
}
