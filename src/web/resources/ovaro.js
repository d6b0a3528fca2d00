// The pages' script. Pages are rendered on the server; this script sends a control's
// events to the session's "event" address (control id, event, value, sequence number),
// one at a time and in order, and applies the answer: the controls that changed are
// replaced by their new markup (by element id), an alert is shown, an ended or expired
// session replaces the page. It is loaded from the server's own origin ("defer"); pages
// hold no inline script.
'use strict';

(() => {
  let sequence = 0;
  let queue = Promise.resolve();
  let ended = false;

  // The control element (id "c<n>") an event target belongs to.
  const controlOf = (node) => (node && node.closest ? node.closest('.kv[id]') : null);

  const showEnd = (text) => {
    ended = true;
    document.body.replaceChildren();
    const notice = document.createElement('div');
    notice.className = 'kv-notice';
    const p = document.createElement('p');
    p.textContent = text;
    notice.appendChild(p);
    document.body.appendChild(notice);
  };

  const apply = (answer) => {
    if (!answer) return;
    if (typeof answer.expired === 'string') {
      window.location.assign(answer.expired);
      return;
    }
    if (typeof answer.end === 'string') {
      showEnd(answer.end);
      return;
    }
    for (const patch of answer.patches || []) {
      const old = document.getElementById(patch.id);
      if (!old) continue;
      const template = document.createElement('template');
      template.innerHTML = patch.html;
      const fresh = template.content.firstElementChild;
      if (fresh) old.replaceWith(fresh);
    }
    if (answer.alert) window.alert(answer.alert);
  };

  const post = (control, event, value) => {
    if (ended || !control) return;
    sequence += 1;
    const body = new URLSearchParams({ c: control.id, e: event, v: value, q: String(sequence) });
    queue = queue
      .then(() => fetch('event', {
        method: 'POST',
        credentials: 'same-origin',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
        body,
      }))
      .then((response) => response.json().catch(() => null))
      .then(apply)
      .catch(() => { /* the next event tries again */ });
  };

  // What a changed form element reports as its value.
  const valueOf = (control, element) => {
    if (element.type === 'checkbox') return element.checked ? '1' : '0';
    if (element.type === 'radio') {
      // A data-aware radio group reports the item chosen; a radio button its state.
      return control.classList.contains('kv-dbradios') ? element.value : (element.checked ? '1' : '0');
    }
    if (element.tagName === 'SELECT') {
      if (element.multiple) return Array.from(element.selectedOptions, (o) => o.value).join(',');
      return element.selectedIndex < 0 ? '-1' : element.options[element.selectedIndex].value;
    }
    return element.value;
  };

  document.addEventListener('change', (e) => {
    const control = controlOf(e.target);
    if (!control || control.hasAttribute('data-disabled')) return;
    post(control, 'change', valueOf(control, e.target));
  });

  // A text typed into a one-line input goes when Enter is pressed as well.
  document.addEventListener('keydown', (e) => {
    if (e.key !== 'Enter' || e.target.tagName !== 'INPUT') return;
    if (e.target.type !== 'text' && e.target.type !== 'password') return;
    e.target.dispatchEvent(new Event('change', { bubbles: true }));
  });

  document.addEventListener('click', (e) => {
    const control = controlOf(e.target);
    if (!control || control.hasAttribute('data-disabled')) return;
    const link = e.target.closest('a[data-link]');
    if (link) {
      e.preventDefault();
      post(control, 'link', link.getAttribute('data-link'));
      return;
    }
    const navigate = e.target.closest('button[data-button]');
    if (navigate) {
      if (!navigate.disabled) post(control, 'click', navigate.getAttribute('data-button'));
      return;
    }
    const row = e.target.closest('tr[data-row]');
    if (row && control.hasAttribute('data-rowclick')) {
      post(control, 'row', row.getAttribute('data-row'));
      return;
    }
    if (!control.hasAttribute('data-click')) return;
    if (control.classList.contains('kv-button') && e.target.closest('button')) post(control, 'click', '');
    else if (control.classList.contains('kv-image')) post(control, 'click', '');
  });
})();
